#pragma once
// Server names looked up by the platform's resolver, whose own thread waits for the system: the
// answer comes back on the platform thread that asked. IPv4 addresses only, as the resolver gives.

#include "platform/network/RtDnsResolveStep.h"
#include "platform/network/RtObserver.h"
#include "platform/sdemp/IServerNameLookup.h"

class CDnsServerNameLookup : public IServerNameLookup, public IRtObserver {
 public:
  ~CDnsServerNameLookup() override;

  void LookUp(const CRtString& aName, IServerNameLookupSink* aSink) override;
  void Cancel(IServerNameLookupSink* aSink) override;

  // The resolver's answer: asked again, the name is then found among its answers.
  void OnObserve(const char* aTopic, void* aData) override;

 private:
  void Ask();
  void Answer(const std::vector<uint32_t>& aAddresses);

  CRtDnsResolveStep m_step;
  CRtString m_name;
  IServerNameLookupSink* m_sink = nullptr;
};
