/*
 * Fills the video switches from JSON text and changes the operation bits without a lock.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"

#include <json/json.h>

#include <memory>

#include "oskit/foundation/Logger.h"

bool VideoUIModuleConfig::parsonJsonVideoConfigData(const std::string& aJsonText) {
  OSKIT_LOG_INFO("%s, json string:%s", __func__, aJsonText.c_str());
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // Text that does not parse, or is no object, leaves the switches as they were; the result is
  // still true, so callers cannot tell.
  if (!reader->parse(aJsonText.data(), aJsonText.data() + aJsonText.size(), &root, &errors) || !root.isObject())
    return true;
  for (const std::string& key : root.getMemberNames()) {
    const Json::Value& value = root[key];
    // A value that is no boolean reads as false, as the configuration always read it.
    const bool on = value.isConvertibleTo(Json::booleanValue) && value.asBool();
    if (key == "supportMuiltVideos") supportMuiltVideos = on;
    else if (key == "showDisplayname") showDisplayName = on;
    else if (key == "bIsMonitorOriention") monitorOriention = on;
    else OSKIT_LOG_ERROR("_parsonJson,key:%s", key.c_str());
  }
  return true;
}

void VideoUIModuleConfig::modifySelfConfOperationWithAdd_WithRemove(uint64_t aAdd, uint64_t aRemove) {
  // A failed exchange reloads current, so changes by other threads are kept. A bit in both
  // arguments ends set: 0xC0 with add 0x41 and remove 0x40 gives 0xC1.
  uint64_t current = _confOperation.load();
  while (!_confOperation.compare_exchange_weak(current, aAdd | (current & ~aRemove))) {
  }
}
