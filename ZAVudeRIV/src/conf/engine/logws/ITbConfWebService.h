#pragma once

// Reports to the conference site's log web service.
class ITbConfWebService {
 public:
  virtual ~ITbConfWebService() = default;

  // Sends one report ("execution": key, request number, option). Synchronous: the call's result
  // (0 or the SOAP runtime's error code); otherwise queued for the service's worker thread: 0, or
  // the thread manager's error when the thread cannot be made. 1 without an endpoint or request
  // number. A null key or option travels as an empty text.
  virtual int SendToLogService(bool aSynchronous, const char* aEndpoint, const char* aKey, const char* aRequestNo,
                               const char* aOption) = 0;
};
