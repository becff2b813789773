#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZAVudeRIV/src/conf/core/confcontrol/NSDictionaryContainKey.h"
#include "oskit/foundation/NumberText.h"

namespace {

const Json::Value* confJsonMember(const Json::Value& aDictionary, const char* aKey) {
  return containKey(aDictionary, aKey) ? &aDictionary[aKey] : nullptr;
}

// A fraction is cut off and a number beyond the range is held at its nearest bound, as a
// number given as text is read.
int64_t confJsonClampedInteger(double aNumber) {
  constexpr double lowest = static_cast<double>(std::numeric_limits<int64_t>::min());
  constexpr double highest = static_cast<double>(std::numeric_limits<int64_t>::max());
  if (aNumber >= highest) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(std::max(std::trunc(aNumber), lowest));
}

}  // namespace

int64_t ConfJsonValue::integerValue(const Json::Value& aDictionary, const char* aKey) {
  const Json::Value* value = confJsonMember(aDictionary, aKey);
  if (value == nullptr) return 0;
  if (value->isBool()) return value->asBool() ? 1 : 0;
  if (value->type() == Json::realValue) return confJsonClampedInteger(value->asDouble());
  // An unsigned number beyond the range keeps its bits, as the platform reads one.
  if (value->isIntegral()) return value->isInt64() ? value->asInt64() : static_cast<int64_t>(value->asUInt64());
  if (value->isString()) return oskit::NumberText::longLongValue(value->asString());
  return 0;
}

bool ConfJsonValue::boolValue(const Json::Value& aDictionary, const char* aKey) {
  const Json::Value* value = confJsonMember(aDictionary, aKey);
  if (value == nullptr) return false;
  if (value->isString()) return oskit::NumberText::boolValue(value->asString());
  return integerValue(aDictionary, aKey) != 0;
}

std::optional<std::string> ConfJsonValue::textValue(const Json::Value& aDictionary, const char* aKey) {
  const Json::Value* value = confJsonMember(aDictionary, aKey);
  if (value == nullptr) return std::nullopt;
  if (value->isString()) return value->asString();
  if (value->isInt64()) return std::to_string(value->asInt64());
  if (value->isUInt64()) return std::to_string(value->asUInt64());
  return std::nullopt;
}
