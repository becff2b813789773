#pragma once
// The current meeting's information JSON as the conference module kit delivered it: the screen
// fills it, the settings panel reads it. Main thread only.
#include <string>

class TBMeetingInfo {
 public:
  static TBMeetingInfo& shareMeetingInfo();

  const std::string& meetingInfoStr() const { return meetingInfoStr_; }
  void setMeetingInfoStr(std::string aInfo) { meetingInfoStr_ = std::move(aInfo); }

 private:
  TBMeetingInfo() = default;
  std::string meetingInfoStr_;
};
