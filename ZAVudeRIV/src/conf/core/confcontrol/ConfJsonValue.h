#pragma once
// Values of the SDK's JSON commands read as the platform reads a dictionary's values: a number
// given as text counts as a number and a number as its decimal text, so that either spelling
// of a command works.
#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

class ConfJsonValue {
 public:
  // 0 for a missing key or a value that is neither a number nor a text.
  static int64_t integerValue(const Json::Value& aDictionary, const char* aKey);
  static bool boolValue(const Json::Value& aDictionary, const char* aKey);
  // Absent for a missing key or a value that is neither a text nor a number.
  static std::optional<std::string> textValue(const Json::Value& aDictionary, const char* aKey);
};
