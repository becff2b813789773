/*
 * Parses the option command and keeps one number from it; each call replaces the earlier value,
 * even when the parse fails.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfParseJsonDataModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"
#include "oskit/foundation/JsonText.h"

bool ConfParseJsonDataModule::parseOptionJsonData(const std::string& aJson) {
  std::optional<Json::Value> options = oskit::JsonText::parse(aJson);
  talkMode_ = options ? static_cast<uint64_t>(ConfJsonValue::integerValue(*options, "talkMode")) : 0;
  return true;
}
