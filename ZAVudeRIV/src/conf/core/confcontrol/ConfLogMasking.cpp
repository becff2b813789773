/*
 * Masks by overwriting values in a parsed copy of the command and writing that copy out, so the
 * caller's text stays as it was.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"

#include <array>

#include "oskit/foundation/JsonText.h"

std::string ConfLogMasking::maskedSecret(const std::optional<std::string>& aSecret) {
  return aSecret ? kMasked : "(null)";
}

std::string ConfLogMasking::maskedCommand(const std::string& aText) {
  static constexpr std::array<const char*, 7> kSecretKeys = {"appPwd",         "sitePwd", "meetingPassword",
                                                              "meetingPwd",     "userPwd", "meetingHostPwd",
                                                              "meetingConfig"};
  std::optional<Json::Value> command = oskit::JsonText::parse(aText);
  if (!command || !command->isObject()) return "<" + std::to_string(aText.size()) + " bytes>";
  for (const char* key : kSecretKeys) {
    // The membership test matters: assigning through [] would create the key, and the log would
    // then show a password that was not given.
    if (command->isMember(key)) (*command)[key] = kMasked;
  }
  return oskit::JsonText::write(*command);
}
