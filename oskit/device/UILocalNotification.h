#pragma once
// A notification the app schedules on the device itself.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace oskit::device {

struct UILocalNotification {
  static constexpr const char* UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

  // Wall-clock milliseconds; none fires at once.
  std::optional<std::int64_t> fireDateMillis;
  std::string alertBody;
  std::optional<std::string> soundName;
  Json::Value userInfo;
};

}  // namespace oskit::device
