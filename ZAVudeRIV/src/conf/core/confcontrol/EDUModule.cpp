/*
 * Reacts to lesson and roll-call events and fetches the invited students of a meeting. A lesson
 * entering the running state schedules a delayed report of the online time, and any other state
 * cancels the waiting ones. The room list is fetched by one request at a time, whose answer counts
 * only while its token is alive. Both the timers and the request call back into the module, so
 * unInitModule and the destructor cancel them.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/EDUModule.h"

#include <algorithm>
#include <random>

#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseSOAP.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/InviteStudentsRet.h"
#include "oskit/net/HttpClient.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"

EDUModule::~EDUModule() {
  cancelPendingReports();
  cancelInviteStudentsRequest();
}

void EDUModule::initModule(const TbJoinConfInfo* joinConfinfo) {
  joinConfinfo_ = joinConfinfo;
  // An answer given in the previous meeting must not suppress the first roll call of this one.
  callRollResponse_ = false;
}

void EDUModule::unInitModule() {
  cancelPendingReports();
  cancelInviteStudentsRequest();
  joinConfinfo_ = nullptr;
}

void EDUModule::parseInviteStudents_InviteStudentCallback(const std::string& roomListUrl,
                                                          InviteStudentCallback callback) {
  // Runs before the address is checked, so a call with an unusable address still ends the request
  // before it.
  cancelInviteStudentsRequest();
  const size_t scheme = roomListUrl.find("://");
  const bool hasHost = scheme != std::string::npos && scheme + 3 < roomListUrl.size();
  if (!hasHost || !callback) return;
  oskit::HttpRequest request;
  request.url = roomListUrl;
  request.timeoutSeconds = BaseSOAP::kTimeoutSeconds;
  request.maxBodyBytes = BaseReturn::kMaxReplyBytes;
  inviteStudentsWanted_ = std::make_shared<bool>(true);
  std::weak_ptr<bool> wanted = inviteStudentsWanted_;
  inviteStudentsTask_ = oskit::HttpClient::shared().send(
      std::move(request), [this, wanted, callback = std::move(callback)](const oskit::HttpResponse& response) {
        // Must come before any member is touched: the token is dropped on cancelling and in the
        // destructor, so the module may already be gone.
        if (wanted.expired()) return;
        // Cleared before the outcome is judged, so a failure also ends the fetching state, and a
        // new request started from within the callback is not wiped afterwards.
        inviteStudentsTask_.reset();
        inviteStudentsWanted_.reset();
        if (response.error || response.statusCode != 200) {
          OSKIT_LOG_ERROR("%s, room list not fetched, status %ld", "parseInviteStudents", response.statusCode);
          return;
        }
        InviteStudentsRet reply;
        reply.parseData(response.body);
        if (reply.errorCode() != 0) {
          OSKIT_LOG_ERROR("%s, room list not read, code %d", "parseInviteStudents", reply.errorCode());
          return;
        }
        // The list belongs to the local reply, so the receiver has to copy what it wants to keep
        // after the call.
        callback(&reply.inviteStudents());
      });
}

void EDUModule::sendClassDuration() {
  static std::mt19937 generator{std::random_device{}()};
  // The remainder is 0 to 119, so the delay is 1 to 120 seconds: a draw of 245 leaves 5 and gives
  // 6 seconds.
  const int64_t seconds = static_cast<int64_t>(generator() % 120) + 1;
  auto& loop = oskit::RunLoop::main();
  // The timer's id is known only once it is scheduled; the report finds it through this cell.
  auto id = std::make_shared<oskit::RunLoop::TimerId>(0);
  *id = loop.schedule(seconds * 1000, [this, seconds, id] {
    // A fired timer leaves the list, so that cancelPendingReports and pendingReportCount deal only
    // with waiting ones.
    std::erase(pendingReports_, *id);
    p_reportClassDuration(seconds);
  });
  pendingReports_.push_back(*id);
}

Json::Value EDUModule::p_reportClassDuration(int64_t seconds) {
  Json::Value report(Json::objectValue);
  report["type"] = "updateOnlineTime";
  report["meetingId"] = joinConfinfo_ ? joinConfinfo_->meetingId.value_or("") : "";
  report["userName"] = joinConfinfo_ ? joinConfinfo_->userName.value_or("") : "";
  report["onlineTime"] = static_cast<Json::Int64>(seconds);
  OSKIT_LOG_INFO("%s, %s", __func__, oskit::JsonText::write(report).c_str());
  return report;
}

int EDUModule::TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(uint32_t, uint32_t newState, uint64_t) {
  if (newState == kLessonRunning)
    sendClassDuration();
  else
    cancelPendingReports();
  return 0;
}

void EDUModule::TbConfEduEv_OnRecvCallRollStart_WithDuration(uint32_t callRollId, uint32_t duration) {
  // Once answered, further starts are kept from the screen until a stop or a new meeting clears
  // the flag.
  if (callRollResponse_) return;
  if (auto receiver = eduModuleDelegate()) receiver->IEDUModuleDelegate_OnRecvCallRollStart_WithDuration(callRollId, duration);
}

void EDUModule::TbConfEduEv_OnRecvCallRollStop(uint32_t callRollId) {
  callRollResponse_ = false;
  if (auto receiver = eduModuleDelegate()) receiver->IEDUModuleDelegate_OnRecvCallRollStop(callRollId);
}

void EDUModule::cancelInviteStudentsRequest() {
  // The token goes first, so an answer that arrives despite the cancel is ignored.
  inviteStudentsWanted_.reset();
  if (inviteStudentsTask_) inviteStudentsTask_->cancel();
  inviteStudentsTask_.reset();
}

void EDUModule::cancelPendingReports() {
  auto& loop = oskit::RunLoop::main();
  for (auto id : pendingReports_) loop.cancel(id);
  pendingReports_.clear();
}
