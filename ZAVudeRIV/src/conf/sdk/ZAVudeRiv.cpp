/*
 * Forwards an application's calls to the one conference module kit, which is created together with
 * the facade and held for good. init reads the credentials from the command text and stores them
 * in that kit. The accessors look their kit up afresh on each call: some ask the conference kit
 * directly, the others go through its annotation kit and answer null while there is none.
 */
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"

#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"

ZAVudeRiv& ZAVudeRiv::shareInstance() {
  // Never destroyed: kits handed out stay valid until the process ends.
  static ZAVudeRiv* const instance = new ZAVudeRiv();
  return *instance;
}

// The conference kit is made here, before anything can reach the facade, which is why the
// accessors use the pointer without a null check.
ZAVudeRiv::ZAVudeRiv() : confUIbuiness_(std::make_shared<TBUIConfModuleKitImpl>()) {
  OSKIT_LOG_INFO("%s,version=%s", __func__, version().c_str());
  oskit::ConsoleLog::write(std::string(__func__) + ",version=" + version());
}

int64_t ZAVudeRiv::init(const std::string& aJson) {
  std::optional<Json::Value> parsed = oskit::JsonText::parse(aJson);
  // Text that doesn't parse, or parses to something other than an object such as an array, is
  // treated as an empty command.
  const Json::Value command = parsed && parsed->isObject() ? *parsed : Json::Value(Json::objectValue);
  const std::optional<std::string> key = ConfJsonValue::textValue(command, "appKey");
  const std::optional<std::string> pwd = ConfJsonValue::textValue(command, "appPwd");
  // This test picks the log line and nothing else. With a key but an empty password the safe mode
  // line is logged, yet both values are still handed to the kit below.
  if (!key.value_or("").empty() && !pwd.value_or("").empty()) {
    OSKIT_LOG_ERROR("%s, unsafe mode for sdk,do u want to change", __func__);
  } else {
    OSKIT_LOG_INFO("%s, safe mode for sdk", __func__);
  }
  confUIbuiness_->setAppKey(key);
  confUIbuiness_->setAppPwd(pwd);
  return 0;
}

TBUIConfModuleKit* ZAVudeRiv::confUIModuleKit() const { return confUIbuiness_.get(); }
TBUIVideoModuleKit* ZAVudeRiv::videoUIModuleKit() const { return confUIbuiness_->videoUIModuleKit(); }
TBAudioModuleKit* ZAVudeRiv::audioModuleKit() const { return confUIbuiness_->audioModuleKit(); }

// The annotation kit is tested first because its whiteboard kit is returned by reference, which
// needs an existing owner.
TBUIWBModuleKitImpl* ZAVudeRiv::wbUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  return annotation != nullptr ? &annotation->wbUIModuleKit() : nullptr;
}

TBUIDSModuleKitImpl* ZAVudeRiv::dsUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  return annotation != nullptr ? &annotation->dsUIModuleKit() : nullptr;
}

TBUIASModuleKitImpl* ZAVudeRiv::asUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  return annotation != nullptr ? &annotation->asUIModuleKit() : nullptr;
}

TBUIVideoScanerKitImpl* ZAVudeRiv::videoScanerUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  return annotation != nullptr ? &annotation->videoScanerUIModuleKit() : nullptr;
}

TBUIDocBrowseModuleKitImpl* ZAVudeRiv::docbrowseUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  // The raw pointer doesn't extend the kit's life, so callers should ask again rather than keep
  // it. It may also be null while the annotation kit exists.
  return annotation != nullptr ? annotation->docUIModuleKit().get() : nullptr;
}

TBUIAntToolbarModuleKitImpl* ZAVudeRiv::antToolbarUIModuleKit() const {
  TBUIAntModuleKitImpl* annotation = confUIbuiness_->antUIModuleKit();
  return annotation != nullptr ? annotation->antToolbarUIModuleKit().get() : nullptr;
}

TBUIConfSetModuleKitImpl* ZAVudeRiv::confSetModuleKit() const { return confUIbuiness_->confSetModuleKit(); }

TBUIConfUserlistModuleKitImpl* ZAVudeRiv::confUserlistModuleKit() const {
  return confUIbuiness_->confUserlistModuleKit();
}

TBUIConfToolbarModuleKitImpl* ZAVudeRiv::confToolbarModuleKit() const { return confUIbuiness_->confToolBarModuleKit(); }
