#pragma once

#include <atomic>
#include <chrono>

#include "ZAVudeRIV/src/conf/engine/logws/ITbConfWebService.h"
#include "platform/network/RtMutex.h"

class CRtThread;

// The log web service client: each synchronous report runs on the caller's thread with a SOAP
// context of its own; background reports run one after another on a worker thread made by the
// first of them, so the meeting's threads never wait for the network.
class CTbConfWebService : public ITbConfWebService {
 public:
  // How long one report may wait on the service; whatever the service does, a report and the
  // service's own end are over within them.
  struct TimeOuts {
    std::chrono::milliseconds connect{std::chrono::seconds(10)};
    std::chrono::milliseconds send{std::chrono::seconds(15)};
    std::chrono::milliseconds receive{std::chrono::seconds(15)};
    std::chrono::milliseconds transfer{std::chrono::seconds(30)};  // the whole exchange
  };

  CTbConfWebService();
  explicit CTbConfWebService(const TimeOuts& aTimeOuts) : m_timeOuts(aTimeOuts) {}
  // Waits for the report under way, if any; the queued ones are not started.
  ~CTbConfWebService() override;
  CTbConfWebService(const CTbConfWebService&) = delete;
  CTbConfWebService& operator=(const CTbConfWebService&) = delete;

  int SendToLogService(bool aSynchronous, const char* aEndpoint, const char* aKey, const char* aRequestNo,
                       const char* aOption) override;
  bool IsEnding() const { return m_bEnding; }

 private:
  int SendNow(const char* aEndpoint, const char* aKey, const char* aRequestNo, const char* aOption);
  int PostToWorker(const char* aEndpoint, const char* aKey, const char* aRequestNo, const char* aOption);

  const TimeOuts m_timeOuts;
  CRtThread* m_pWorkerThread = nullptr;
  CRtMutexThreadRecursive m_guard;
  std::atomic<bool> m_bEnding{false};
};
