#pragma once
// The classroom module: keeps the current meeting's join parameters, notes the online time while a
// lesson runs (no service takes it, so it goes to the log), fetches the invited students and
// passes roll calls on to the screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/IEDUModuleDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBEDUDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/net/HttpTask.h"

struct TbJoinConfInfo;

class EDUModule : public TBEDUDelegate {
 public:
  // The lesson state in which the online time is reported.
  static constexpr uint32_t kLessonRunning = 2;
  // The list of invited students, as the roster merges them.
  using InviteStudentCallback = std::function<void(const std::vector<std::shared_ptr<TBUserInfo>>* students)>;

  ~EDUModule() override;

  // The join parameters are not owned and must outlive the meeting.
  void initModule(const TbJoinConfInfo* joinConfinfo);
  // Cancels a pending online-time report and forgets the join parameters.
  void unInitModule();
  // Fetches the room list from the address and hands its students to the callback on the main
  // queue; nothing is asked for an address without a host (the meeting has no room list), and
  // nothing is handed on after a failed transfer, an unreadable list or the meeting's end. A new
  // request replaces one still running.
  void parseInviteStudents_InviteStudentCallback(const std::string& roomListUrl, InviteStudentCallback callback);
  // Schedules one online-time report 1 to 120 seconds from now, on the main run loop.
  void sendClassDuration();
  // The record "updateOnlineTime" with the meeting, the user and the seconds; written to the log.
  Json::Value p_reportClassDuration(int64_t seconds);

  int TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(uint32_t oldState, uint32_t newState,
                                                          uint64_t timeStamp) override;
  void TbConfEduEv_OnRecvCallRollStart_WithDuration(uint32_t callRollId, uint32_t duration) override;
  void TbConfEduEv_OnRecvCallRollStop(uint32_t callRollId) override;

  std::shared_ptr<IEDUModuleDelegate> eduModuleDelegate() const { return eduModuleDelegate_.lock(); }
  void setEduModuleDelegate(std::weak_ptr<IEDUModuleDelegate> delegate) { eduModuleDelegate_ = std::move(delegate); }
  bool callRollResponse() const { return callRollResponse_; }
  void setCallRollResponse(bool answered) { callRollResponse_ = answered; }
  const TbJoinConfInfo* joinConfinfo() const { return joinConfinfo_; }
  size_t pendingReportCount() const { return pendingReports_.size(); }
  bool isFetchingInviteStudents() const { return inviteStudentsTask_ != nullptr; }

 private:
  void cancelPendingReports();
  void cancelInviteStudentsRequest();

  const TbJoinConfInfo* joinConfinfo_ = nullptr;
  bool callRollResponse_ = false;
  std::weak_ptr<IEDUModuleDelegate> eduModuleDelegate_;
  std::vector<oskit::RunLoop::TimerId> pendingReports_;
  std::shared_ptr<oskit::HttpTask> inviteStudentsTask_;
  // Alive while the running request's answer is still wanted.
  std::shared_ptr<bool> inviteStudentsWanted_;
};
