#pragma once
// The framework's user-defaults wrapper: values filed under a name in the app's user-defaults
// store, written through at once so a crash loses nothing.
#include <json/value.h>

#include <optional>
#include <string>

namespace oskit::board {

class BoardUserDefaults {
 public:
  // The name is the store's key as it stands.
  static void setObject_forKey(const Json::Value& value, const std::string& name);
  static std::optional<Json::Value> objectForKey(const std::string& name);
  static void removeObjectForKey(const std::string& name);
};

}  // namespace oskit::board
