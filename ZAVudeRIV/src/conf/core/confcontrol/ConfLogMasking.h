#pragma once
// What the SDK core writes to the log of a command or a record: passwords never appear, only
// whether they were given.
#include <optional>
#include <string>

class ConfLogMasking {
 public:
  static constexpr const char* kMasked = "***";
  // "(null)" when absent, else the mask.
  static std::string maskedSecret(const std::optional<std::string>& aSecret);
  // A JSON command with the values of its password keys masked. Text that is not a JSON object
  // (a site reply in safe mode, which repeats the meeting's key) is reduced to its length.
  static std::string maskedCommand(const std::string& aText);
};
