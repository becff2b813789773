/*
 * Sends reports to the log service through a SOAP proxy, on the caller's thread or on a worker
 * created at first need. A background report becomes a queued event that calls SendToLogService
 * again with the synchronous flag set, so both routes end in SendNow. m_guard protects the
 * creation of the worker, and m_bEnding is atomic because the worker reads it while the destructor
 * sets it.
 */
#include "ZAVudeRIV/src/conf/engine/logws/CTbConfWebService.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/TbConfLogTag.h"
#include "ZAVudeRIV/src/conf/engine/logws/CSendToLogServiceEvent.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "soapTbWebServiceBindingProxy.h"
// The namespace table of the log service, defined once for the SOAP runtime.
#include "TbWebServiceBinding.nsmap"

namespace {

constexpr size_t kFaultTextSize = 1024;

// The SOAP runtime's form of a time-out: whole seconds, or a negative count of microseconds.
int SoapTimeOut(std::chrono::milliseconds aTimeOut) {
  // Kept below 2147483647, the largest int, so the negated microseconds always fit.
  constexpr int64_t kLongestInMicroseconds = 2000000000;
  // At least one millisecond, because the SOAP runtime takes 0 as no time-out at all.
  const int64_t millis = std::max<int64_t>(aTimeOut.count(), 1);
  // 15000 ms gives 15 and 1500 ms gives -1500000. 2000001 ms is too long for microseconds and is
  // rounded up to 2001 seconds.
  if (millis % 1000 == 0 || millis * 1000 > kLongestInMicroseconds) return static_cast<int>((millis + 999) / 1000);
  return -static_cast<int>(millis * 1000);
}

}  // namespace

CTbConfWebService::CTbConfWebService() : CTbConfWebService(TimeOuts()) {}

CTbConfWebService::~CTbConfWebService() {
  // Set before the worker is stopped, so queued events return at once and Join waits only for a
  // report already being sent.
  m_bEnding = true;
  if (m_pWorkerThread) {
    m_pWorkerThread->Stop();
    m_pWorkerThread->Join();
    m_pWorkerThread->Destory(RT_OK);
  }
}

int CTbConfWebService::SendToLogService(bool aSynchronous, const char* aEndpoint, const char* aKey,
                                        const char* aRequestNo, const char* aOption) {
  if (!aEndpoint || !aRequestNo) {
    RT_LOG_ERROR(kTbConfLogTag << "CTbConfWebService::SendToLogService() - invalid param");
    return 1;
  }
  return aSynchronous ? SendNow(aEndpoint, aKey, aRequestNo, aOption)
                      : PostToWorker(aEndpoint, aKey, aRequestNo, aOption);
}

int CTbConfWebService::SendNow(const char* aEndpoint, const char* aKey, const char* aRequestNo, const char* aOption) {
  // Texts travel as UTF-8 both ways, unconverted.
  TbWebServiceBindingProxy proxy(aEndpoint, SOAP_C_UTFSTRING);
  proxy.soap->connect_timeout = SoapTimeOut(m_timeOuts.connect);
  proxy.soap->send_timeout = SoapTimeOut(m_timeOuts.send);
  proxy.soap->recv_timeout = SoapTimeOut(m_timeOuts.receive);
  proxy.soap->transfer_timeout = SoapTimeOut(m_timeOuts.transfer);
  std::string response;
  const int result = proxy.execution(aKey ? aKey : "", aRequestNo, aOption ? aOption : "", response);
  if (result != SOAP_OK) {
    char fault[kFaultTextSize] = {};
    proxy.soap_sprint_fault(fault, sizeof fault);
    RT_LOG_ERROR(kTbConfLogTag << "ThreadWebServiceLog error:" << fault);
  } else {
    RT_LOG_ERROR(kTbConfLogTag << "ThreadWebServiceLog resp:" << response.c_str());
  }
  // Frees what the proxy's context holds, so it follows the last use of the fault text.
  proxy.destroy();
  return result;
}

int CTbConfWebService::PostToWorker(const char* aEndpoint, const char* aKey, const char* aRequestNo,
                                    const char* aOption) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_guard);
  // Tested under the lock, or two first reports at once could each create a thread.
  if (!m_pWorkerThread) {
    CRtThread* worker = nullptr;
    const RtResult created = CRtThreadManager::CreateUserTaskThread(worker, true, 1);
    if (created != RT_OK || !worker) {
      RT_LOG_ERROR(kTbConfLogTag << "ThreadWebServiceLog create thread failed");
      // A success code without a thread still counts as a failure. The pointer stays null, so the
      // next report tries again.
      return created != RT_OK ? created : RT_ERROR_FAILURE;
    }
    m_pWorkerThread = worker;
  }
  // The event keeps its own copies of the texts, as the caller's pointers may be gone when it
  // runs. Its constructor takes the key before the endpoint, the reverse of this method.
  return m_pWorkerThread->GetEventQueue()->PostEvent(
      new CSendToLogServiceEvent(*this, aKey, aEndpoint, aRequestNo, aOption));
}
