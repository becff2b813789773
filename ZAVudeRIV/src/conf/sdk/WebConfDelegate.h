#pragma once
// The conference site's results of a create or join, as the join context hands them on, on the
// main thread. Codes are the site's own.
#include <cstdint>
#include <optional>
#include <string>

class WebConfDelegate {
 public:
  virtual ~WebConfDelegate() = default;
  virtual void WebConf_OnMeetingCreatedSucess(const std::string& aMeetingId) {}
  virtual void WebConf_OnMeetingCreatedFail(int64_t aCode) {}
  // The meeting information is absent when the meeting configuration is not JSON.
  virtual void WebConf_OnMeetingJoinSucess_ConfInfo(int64_t aCode, const std::optional<std::string>& aConfInfo) {}
  virtual void WebConf_OnMeetingJoinFail(int64_t aCode) {}
};
