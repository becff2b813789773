// libFuzzer entry for the configuration reader: any text, as the site's join reply or as the
// permissions text inside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "platform/network/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CConfCfg cfg;
  cfg.ParseCfgInfo(text.c_str());

  Json::Value config(Json::arrayValue);
  config.append(Json::Value(Json::objectValue))["Permissions"] = text;
  cfg.ParseCfgInfo(Json::writeString(Json::StreamWriterBuilder(), config).c_str());
  cfg.GetWhiteboardPageLimit();
  return 0;
}
