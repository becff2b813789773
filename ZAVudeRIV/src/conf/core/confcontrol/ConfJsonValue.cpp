/*
 * Each reader first looks its key up through one helper, so a missing key ends in the reader's
 * default before any conversion. It then branches on the JSON type found, leaving number text to
 * NumberText. boolValue reads only text itself and passes the rest to integerValue.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/NSDictionaryContainKey.h"
#include "oskit/foundation/NumberText.h"

namespace {

const Json::Value* confJsonMember(const Json::Value& aDictionary, const char* aKey) {
  return containKey(aDictionary, aKey) ? &aDictionary[aKey] : nullptr;
}

}  // namespace

int64_t ConfJsonValue::integerValue(const Json::Value& aDictionary, const char* aKey) {
  const Json::Value* value = confJsonMember(aDictionary, aKey);
  if (value == nullptr) return 0;
  if (value->isBool()) return value->asBool() ? 1 : 0;
  // Tested before isIntegral, which JsonCpp also answers with true for a whole real such as 3.0;
  // this way reals with and without a fraction take the same conversion.
  if (value->type() == Json::realValue) return oskit::NumberText::longLongOfReal(value->asDouble());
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
  // JsonCpp counts a whole real as an integer here, so 5.0 gives "5", while 5.5 and a bool match
  // neither test and come out absent.
  if (value->isInt64()) return std::to_string(value->asInt64());
  if (value->isUInt64()) return std::to_string(value->asUInt64());
  return std::nullopt;
}
