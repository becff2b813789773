#include "ZAVudeRIV/src/conf/engine/logws/CSendToLogServiceEvent.h"

#include "ZAVudeRIV/src/conf/engine/logws/CTbConfWebService.h"

namespace {

std::string TextOrEmpty(const char* aText) { return aText ? aText : ""; }

}  // namespace

CSendToLogServiceEvent::CSendToLogServiceEvent(CTbConfWebService& aOwner, const char* aKey, const char* aEndpoint,
                                               const char* aRequestNo, const char* aOption)
    : m_owner(aOwner),
      m_key(TextOrEmpty(aKey)),
      m_endpoint(TextOrEmpty(aEndpoint)),
      m_requestNo(TextOrEmpty(aRequestNo)),
      m_option(TextOrEmpty(aOption)) {}

RtResult CSendToLogServiceEvent::OnEventFire() {
  // A report still queued when the service ends is dropped: the end waits for none of them.
  if (m_owner.IsEnding()) return RT_OK;
  m_owner.SendToLogService(true, m_endpoint.c_str(), m_key.c_str(), m_requestNo.c_str(), m_option.c_str());
  return RT_OK;
}
