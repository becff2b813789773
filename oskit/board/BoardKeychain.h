#pragma once
// The framework's keychain wrapper: a text kept in the device keychain under a key, filed
// under the framework's own service so the app's items never mix with another service's.
#include <optional>
#include <string>

namespace oskit::board {

class BoardKeychain {
 public:
  static const std::string& serviceName();

  // Absent when the key holds nothing; an empty text stays empty.
  static std::optional<std::string> readValueForKey(const std::string& key);
  // True once the text is stored.
  static bool writeValue_forKey(const std::string& value, const std::string& key);
  // True when the key holds nothing afterwards (also when it held nothing before).
  static bool deleteValueForKey(const std::string& key);
};

}  // namespace oskit::board
