#pragma once
// What the conference module kit reports to the application. Codes are 64-bit conference result
// codes (category in the high 32 bits); the message text is always empty, the application takes
// its text from the code. The answers are ignored.
#include <cstdint>
#include <memory>
#include <string>

struct TBUserInfo;

class TBUIConfDelegate {
 public:
  virtual ~TBUIConfDelegate() = default;
  // On success the join command of the new meeting, else empty.
  virtual bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode,
                                                                                      const std::string& aMsg,
                                                                                      const std::string& aJoinCmd) {
    return false;
  }
  // After the site accepted the join, before the engine join.
  virtual bool TbConfNotification_OnMeetingInfo(const std::string& aConfInfo) { return false; }
  virtual bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                    const std::string& aMsg,
                                                                                    bool aReJoin) {
    return false;
  }
  virtual bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                  const std::string& aMsg,
                                                                                  bool aReJoin) {
    return false;
  }
  virtual bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
  virtual bool TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
  virtual bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
};
