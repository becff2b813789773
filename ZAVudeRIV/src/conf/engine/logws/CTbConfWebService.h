#pragma once

#include "ZAVudeRIV/src/conf/engine/logws/ITbConfWebService.h"
#include "platform/network/RtMutex.h"

class CRtThread;

// The log web service client: each synchronous report runs on the caller's thread with a SOAP
// context of its own; background reports run one after another on a worker thread made by the
// first of them, so the meeting's threads never wait for the network.
class CTbConfWebService : public ITbConfWebService {
 public:
  CTbConfWebService() = default;
  ~CTbConfWebService() override;
  CTbConfWebService(const CTbConfWebService&) = delete;
  CTbConfWebService& operator=(const CTbConfWebService&) = delete;

  int SendToLogService(bool aSynchronous, const char* aEndpoint, const char* aKey, const char* aRequestNo,
                       const char* aOption) override;

 private:
  int SendNow(const char* aEndpoint, const char* aKey, const char* aRequestNo, const char* aOption);
  int PostToWorker(const char* aEndpoint, const char* aKey, const char* aRequestNo, const char* aOption);

  CRtThread* m_pWorkerThread = nullptr;
  CRtMutexThreadRecursive m_guard;
};
