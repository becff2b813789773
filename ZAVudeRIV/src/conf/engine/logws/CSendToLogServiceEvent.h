#pragma once

#include <string>

#include "platform/network/RtEventQueue.h"

class CTbConfWebService;

// One background report, carried to the log service's worker thread.
class CSendToLogServiceEvent : public IRtEvent {
 public:
  // Null texts are kept as empty ones.
  CSendToLogServiceEvent(CTbConfWebService& aOwner, const char* aKey, const char* aEndpoint, const char* aRequestNo,
                         const char* aOption);

  RtResult OnEventFire() override;

 private:
  CTbConfWebService& m_owner;
  std::string m_key;
  std::string m_endpoint;
  std::string m_requestNo;
  std::string m_option;
};
