/*
 * Turns a server name into address texts for one sink at a time. LookUp asks at once; if the
 * resolver would block, OnObserve asks again later. Answer ends the lookup, with an empty list for
 * a failure.
 */
#include "platform/sdemp/CDnsServerNameLookup.h"

#include "platform/network/RtInetAddr.h"

CDnsServerNameLookup::~CDnsServerNameLookup() { Cancel(m_sink); }

void CDnsServerNameLookup::LookUp(const CRtString& aName, IServerNameLookupSink* aSink) {
  // An earlier lookup is given up here, and its sink gets no answer.
  Cancel(m_sink);
  m_name = aName;
  m_sink = aSink;
  Ask();
}

void CDnsServerNameLookup::Cancel(IServerNameLookupSink* aSink) {
  if (!m_sink || m_sink != aSink) return;
  m_step.Cancel(this);
  m_sink = nullptr;
}

void CDnsServerNameLookup::OnObserve(const char*, void* aData) {
  m_step.Finished();
  if (!m_sink) return;
  const RtResult result = aData ? *static_cast<RtResult*>(aData) : RT_ERROR_FAILURE;
  if (result == RT_OK)
    Ask();
  else
    Answer({});
}

void CDnsServerNameLookup::Ask() {
  std::vector<uint32_t> addresses;
  const RtResult rv = m_step.Start(m_name, this, addresses);
  if (rv == RT_ERROR_WOULD_BLOCK) return;
  Answer(rv == RT_OK ? addresses : std::vector<uint32_t>());
}

void CDnsServerNameLookup::Answer(const std::vector<uint32_t>& aAddresses) {
  std::vector<CRtString> texts;
  for (uint32_t address : aAddresses) texts.push_back(CRtInetAddr::IpAddrToString(address));
  IServerNameLookupSink* sink = m_sink;
  // Cleared before the call, so the sink may start a new lookup from inside its callback without
  // losing it.
  m_sink = nullptr;
  if (sink) sink->OnNameLookedUp(std::move(texts));
}
