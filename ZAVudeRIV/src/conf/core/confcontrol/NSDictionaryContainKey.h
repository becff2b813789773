#pragma once
// Whether an optional key of a command decides something: present and not the JSON null.
#include <json/value.h>

inline bool containKey(const Json::Value& aDictionary, const char* aKey) {
  if (aKey == nullptr || !aDictionary.isObject()) return false;
  const Json::Value* value = aDictionary.find(aKey, aKey + std::char_traits<char>::length(aKey));
  return value != nullptr && !value->isNull();
}
