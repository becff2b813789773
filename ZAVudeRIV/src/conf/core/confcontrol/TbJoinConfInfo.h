#pragma once
// The parameters of one join or create: site credentials from the module's initialisation, the
// rest from the commands and the site's replies. Absent and empty differ: a request leaves out
// what is absent.
#include <cstdint>
#include <optional>
#include <string>

struct TbJoinConfInfo {
  std::optional<std::string> siteKey;
  std::optional<std::string> sitePwd;
  std::optional<std::string> meetingId;
  std::optional<std::string> userSequenceId;
  std::optional<std::string> siteName;
  std::optional<std::string> meetingConfig;
  std::optional<std::string> userDisplayName;
  std::optional<std::string> meetingPassword;
  std::optional<std::string> userName;
  std::optional<std::string> userPwd;
  int64_t userType = 0;
  std::optional<std::string> headPortrait;
  std::optional<std::string> meetingCreatConfDN;
  std::optional<std::string> meetingHostPwd;
  std::optional<std::string> meetingTopic;

  // For the log: the passwords and the meeting configuration (which repeats the meeting's
  // password and key) are masked.
  std::string description() const;
};
