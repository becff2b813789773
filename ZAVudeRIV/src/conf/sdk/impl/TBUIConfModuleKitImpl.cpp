// The kit's public operations, meeting preparation and the release of a meeting's resources.
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"

#include <cctype>
#include <filesystem>
#include <string_view>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfParseJsonDataModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/EDUModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/NSDictionaryContainKey.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfSetModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIApplication.h"

TBUIConfModuleKitImpl::TBUIConfModuleKitImpl() = default;

TBUIConfModuleKitImpl::~TBUIConfModuleKitImpl() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

std::string TBUIConfModuleKitImpl::defaultSiteHost() {
  return oskit::UserDefaults::standard()->stringForKey(kDefaultSiteHostSetting).value_or(kDefaultSiteHost);
}

int64_t TBUIConfModuleKitImpl::initModule(const std::string& aJson) {
  if (bInitModule_) {
    OSKIT_LOG_ERROR("%s, has init module", __func__);
    return kRefused;
  }
  OSKIT_LOG_INFO("%s, json=%s", __func__, ConfLogMasking::maskedCommand(aJson).c_str());
  std::optional<Json::Value> parsed = oskit::JsonText::parse(aJson);
  const Json::Value command = parsed && parsed->isObject() ? *parsed : Json::Value(Json::objectValue);
  const std::optional<std::string> siteName = ConfJsonValue::textValue(command, "sitename");

  confContext_ = std::make_unique<ConfContext>();
  confParseJsonModule_ = &confContext_->confParseJsonModule();
  confJoinContext_ = &confContext_->confJoinContext();
  confConfigContext_ = &confContext_->confConfigContext();
  if (containKey(command, "module")) confConfigContext_->setModule(ConfJsonValue::integerValue(command, "module"));
  bSafeMode_ = appKey_.value_or("").empty() || appPwd_.value_or("").empty();
  reportBitrateModule_ = &confContext_->reportBitrateModule();
  context_ = &confContext_->confModule();
  if (containKey(command, "hashost")) confConfigContext_->setHasHost(ConfJsonValue::boolValue(command, "hashost"));
  context_->confInit_WithConfContext(confConfigContext_->isMuiltAV(), confContext_.get());
  p_createFeatureKits();

  TbJoinConfInfo& joinInfo = confJoinContext_->tbjoinConfInfo();
  joinInfo.siteName = siteName && !siteName->empty() ? *siteName : defaultSiteHost();
  joinInfo.siteKey = appKey_;
  joinInfo.sitePwd = appPwd_;
  reportBitrateModule_->setAppId(appKey_.value_or(""));
  // Nothing is held until a create or join goes ahead: a refused one must not keep the kit from
  // being uninitialised, or the next meeting could not initialise it.
  bHasReleaseRes_ = true;
  bInitModule_ = true;
  return kDone;
}

void TBUIConfModuleKitImpl::p_createFeatureKits() {
  const ConfConfigContext& config = *confConfigContext_;
  confUserlistModule_ = std::make_shared<TBUIConfUserlistModuleKitImpl>(context_);
  if (config.hasModuleAnt()) confUIAnnotateModule_ = TBUIAntModuleKitImpl::initWithConfModule(context_);
  if (config.hasModuleVideo() || config.hasModuleVideoScaner() || config.hasModuleAppShare()) {
    confUIVideosModule_ = TBUIVideoModuleKitImpl::initWithContext(context_);
    oskit::NotificationCenter& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification, nullptr,
                       [this](const oskit::Notification&) { applicationDidEnterBackground(); });
    center.addObserver(this, oskit::ui::UIApplication::UIApplicationWillEnterForegroundNotification, nullptr,
                       [this](const oskit::Notification&) { applicationWillEnterForeground(); });
  }
  if (config.hasModuleAudio()) confAudioModuleImpl_ = TBAudioModuleKitImpl::initWithAppContext(context_);
  if (config.hasModuleConfSet()) confSetModule_ = TBUIConfSetModuleKitImpl::initWithConfModule(context_);
  if (config.hasEdu()) eduModule_ = &confContext_->eduModule();
  if (config.hasModuleConfToolbar()) confToolbarModule_ = TBUIConfToolbarModuleKitImpl::initWithConfModule(context_);
}

int64_t TBUIConfModuleKitImpl::unInitModule() {
  if (!bHasReleaseRes_ || !bInitModule_) {
    OSKIT_LOG_ERROR("%s, no meeting released since init", __func__);
    return kRefused;
  }
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  p_releaseFeatureKits();
  eduModule_ = nullptr;
  reportBitrateModule_ = nullptr;
  context_->shutdown();
  context_ = nullptr;
  confConfigContext_ = nullptr;
  confParseJsonModule_ = nullptr;
  confJoinContext_ = nullptr;
  confContext_.reset();
  p_clearTemporaryFolder();
  bInitModule_ = false;
  bSafeMode_ = false;
  return kDone;
}

void TBUIConfModuleKitImpl::p_releaseFeatureKits() {
  confUIAnnotateModule_.reset();
  confUIVideosModule_.reset();
  confAudioModuleImpl_.reset();
  confUserlistModule_.reset();
  confSetModule_.reset();
  confToolbarModule_.reset();
}

namespace {

// Takes an optionally signed run of digits from the front of the text; false when there is none.
bool takeConfTempNumber(std::string_view& aText, bool aSigned) {
  if (aSigned && !aText.empty() && aText.front() == '-') aText.remove_prefix(1);
  size_t digits = 0;
  while (digits < aText.size() && std::isdigit(static_cast<unsigned char>(aText[digits]))) ++digits;
  aText.remove_prefix(digits);
  return digits > 0;
}

}  // namespace

bool TBUIConfModuleKitImpl::isConferenceTemporaryEntry(const std::string& aName) {
  // The shared pictures ("<digits>.jpeg"), the annotation engine's page pictures
  // ("<module>_<document>_<page>_<name>") and the document engine's folder; the folder is the whole
  // application's, so nothing else is touched.
  if (aName == "PPTemp") return true;
  std::string_view rest = aName;
  if (takeConfTempNumber(rest, false) && rest == ".jpeg") return true;
  rest = aName;
  for (int part = 0; part < 3; ++part) {
    if (!takeConfTempNumber(rest, true) || rest.empty() || rest.front() != '_') return false;
    rest.remove_prefix(1);
  }
  return !rest.empty();
}

void TBUIConfModuleKitImpl::p_clearTemporaryFolder() {
  namespace fs = std::filesystem;
  std::error_code listError;
  for (fs::directory_iterator entry(oskit::AppFolders::tmp(), listError), end; !listError && entry != end;
       entry.increment(listError)) {
    if (!isConferenceTemporaryEntry(entry->path().filename().string())) continue;
    std::error_code removeError;
    // A link is removed as a link: what it points to is not the conference's.
    if (entry->is_symlink(removeError) || !entry->is_directory(removeError)) {
      fs::remove(entry->path(), removeError);
    } else {
      fs::remove_all(entry->path(), removeError);
    }
    if (removeError) OSKIT_LOG_ERROR("%s, remove fail,%s", __func__, removeError.category().name());
  }
}

bool TBUIConfModuleKitImpl::p_meetingUnderWay(const char* aCaller) const {
  if (bCreateConf_) {
    OSKIT_LOG_ERROR("%s, has creating conf", aCaller);
    return true;
  }
  if (joinConfStatus_ != kIdle) {
    OSKIT_LOG_ERROR("%s, has in join conf status ", aCaller);
    return true;
  }
  return false;
}

int64_t TBUIConfModuleKitImpl::createConf(const std::string& aJson) {
  if (!bInitModule_) {
    OSKIT_LOG_ERROR("%s, not init module", __func__);
    return kRefused;
  }
  if (bSafeMode_) {
    OSKIT_LOG_ERROR("%s, not support createconf,you should create conf by service", __func__);
    return kRefused;
  }
  if (p_meetingUnderWay(__func__)) return kRefused;
  const std::string logged = ConfLogMasking::maskedCommand(aJson);
  OSKIT_LOG_INFO("%s, json = %s", __func__, logged.c_str());
  if (confJoinContext_->preWebJoinConf_JoinOrCreate(aJson, false) != 0) {
    OSKIT_LOG_ERROR("%s, parms invalid,%s", __func__, logged.c_str());
    return kInvalidCommand;
  }
  bHasReleaseRes_ = false;
  confJoinContext_->setWebConfDelegate(this);
  confJoinContext_->createOrJoinConfWebService();
  bCreateConf_ = true;
  return kDone;
}

int64_t TBUIConfModuleKitImpl::joinConf(const std::string& aContent) {
  if (!p_mediaAuthorityEstimate()) {
    OSKIT_LOG_ERROR("%s, not has media authority", __func__);
    return kNoMediaAuthority;
  }
  if (!bInitModule_) {
    OSKIT_LOG_ERROR("%s, not init module", __func__);
    return kRefused;
  }
  if (p_meetingUnderWay(__func__)) return kRefused;
  const std::string logged = ConfLogMasking::maskedCommand(aContent);
  OSKIT_LOG_INFO("%s, content = %s", __func__, logged.c_str());
  if (bSafeMode_) {
    if (!confJoinContext_->parsonXMLConfData(aContent)) {
      OSKIT_LOG_ERROR("%s, parms invalid", __func__);
      return kInvalidCommand;
    }
    bHasReleaseRes_ = false;
    // The application's reply stands for the site's join: the meeting is prepared as for one.
    p_preJoinConf();
    confJoinContext_->p_acceptSafeModeJoin();
    // Set before the engine join step, which moves on to "left" when it cannot start.
    joinConfStatus_ = kEngineJoining;
    p_joinConf();
    return kDone;
  }
  if (confJoinContext_->preWebJoinConf_JoinOrCreate(aContent, true) != 0) {
    OSKIT_LOG_ERROR("%s, parms invalid,%s", __func__, logged.c_str());
    return kInvalidCommand;
  }
  bHasReleaseRes_ = false;
  p_preJoinConf();
  joinConfStatus_ = kWebJoining;
  confJoinContext_->createOrJoinConfWebService();
  return kDone;
}

int64_t TBUIConfModuleKitImpl::reJoinConf() {
  if (!bInitModule_) {
    OSKIT_LOG_ERROR("%s, not init module", __func__);
    return kRefused;
  }
  if (joinConfStatus_ == kIdle) {
    OSKIT_LOG_ERROR("%s, not join conf", __func__);
    return kRefused;
  }
  return confJoinContext_->reJoinConf() ? kDone : kReJoinRefused;
}

int64_t TBUIConfModuleKitImpl::leaveConf(bool aCloseConf) {
  if (!bInitModule_) {
    OSKIT_LOG_ERROR("%s, not init module", __func__);
    return kRefused;
  }
  if (joinConfStatus_ == kLeaving) {
    OSKIT_LOG_ERROR("%s, has leave conf", __func__);
    return kRefused;
  }
  if (joinConfStatus_ == kIdle) {
    OSKIT_LOG_ERROR("%s, not join conf", __func__);
    return kRefused;
  }
  // Only an engine that is in the meeting confirms a close; before its join succeeds, or once it
  // lost the meeting, no word would come and the kit would wait for ever.
  const bool waitForEngine = aCloseConf && joinConfStatus_ == kInConf;
  bInitiativeExitConf_ = true;
  p_leaveConf(aCloseConf);
  if (!waitForEngine) {
    p_leaveConfErrorCode_WithReJoin(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::APP, kUserLeftWithoutClosing),
                                    false);
  }
  return kDone;
}

int64_t TBUIConfModuleKitImpl::setOption(const std::string& aJson) {
  if (!bInitModule_) {
    OSKIT_LOG_ERROR("%s, not init module", __func__);
    return kRefused;
  }
  OSKIT_LOG_INFO("%s, json=%s", __func__, aJson.c_str());
  confParseJsonModule_->parseOptionJsonData(aJson);
  p_setOptionParms();
  return kDone;
}

TBUIVideoModuleKit* TBUIConfModuleKitImpl::videoUIModuleKit() const { return confUIVideosModule_.get(); }

TBAudioModuleKit* TBUIConfModuleKitImpl::audioModuleKit() const { return confAudioModuleImpl_.get(); }

bool TBUIConfModuleKitImpl::p_mediaAuthorityEstimate() {
  using oskit::device::AVAuthorizationStatus;
  const AVAuthorizationStatus video = oskit::device::CameraAccess::shared().authorizationStatusForVideo();
  const bool videoRefused = video == AVAuthorizationStatus::restricted || video == AVAuthorizationStatus::denied;
  const bool audioRefused = oskit::device::AVAudioSession::sharedInstance().recordPermission() ==
                            oskit::device::AVAudioSession::RecordPermission::denied;
  return !videoRefused && !audioRefused;
}

void TBUIConfModuleKitImpl::p_preJoinConf() {
  bInitiativeExitConf_ = false;
  confUserlistModule_->initModule();
  confJoinContext_->setWebConfDelegate(this);
  if (confUIVideosModule_) {
    confUIVideosModule_->setBitrateDelegate(this);
    confUIVideosModule_->setTbVideoViewOutPutDelegate(this);
    confUIVideosModule_->initModule();
  }
  if (confAudioModuleImpl_) confAudioModuleImpl_->initModule();
  if (confUIAnnotateModule_) {
    confUIAnnotateModule_->initModule();
    confUIAnnotateModule_->setAnnotateDelegate(weak_from_this());
  }
  if (confSetModule_) confSetModule_->setVideoQualityDelegate(weak_from_this());
  if (eduModule_ != nullptr) eduModule_->initModule(&confJoinContext_->tbjoinConfInfo());
  reportBitrateModule_->initModule();
  oskit::ui::UIApplication& application = oskit::ui::UIApplication::sharedApplication();
  if (!application.isIdleTimerDisabled()) application.setIdleTimerDisabled(true);
}

bool TBUIConfModuleKitImpl::p_setOptionParms() {
  if (joinConfStatus_ != kInConf) {
    OSKIT_LOG_INFO("%s, not join conf", __func__);
    return false;
  }
  context_->setTalkMode(static_cast<int>(confParseJsonModule_->talkMode()));
  return true;
}

void TBUIConfModuleKitImpl::p_leaveConf(bool aCloseConf) {
  joinConfStatus_ = kLeaving;
  context_->leaveConf(aCloseConf);
}

void TBUIConfModuleKitImpl::p_releaseResWithReason(int64_t aCode) {
  if (bHasReleaseRes_) {
    OSKIT_LOG_ERROR("%s, has release resource", __func__);
    return;
  }
  context_->stopHeartbeat();
  bHasReleaseRes_ = true;
  std::string text;
  int64_t reason = 3;
  confContext_->confErrorMsgModule().errorCode_errorMSG_Reason(aCode, text, reason);
  reportBitrateModule_->TbConfSink_OnMeetingLeft_ErrorMsg_Reason(aCode, text, reason);
  OSKIT_LOG_INFO("%s,reason,%s", __func__, text.c_str());
  p_anferExitConf();
  OSKIT_LOG_INFO("%s, confUnit", __func__);
}

void TBUIConfModuleKitImpl::p_anferExitConf() {
  OSKIT_LOG_INFO("%s, uninit", __func__);
  if (confSetModule_) confSetModule_->unInitMoudle();
  if (confAudioModuleImpl_) confAudioModuleImpl_->unInitModule();
  if (confUIVideosModule_) confUIVideosModule_->unInitModule();
  if (confUIAnnotateModule_) confUIAnnotateModule_->unInitModule();
  if (confUIVideosModule_) {
    confUIVideosModule_->setBitrateDelegate(nullptr);
    confUIVideosModule_->setTbVideoViewOutPutDelegate(nullptr);
  }
  confJoinContext_->setWebConfDelegate(nullptr);
  confJoinContext_->unInitConf();
  if (confUIAnnotateModule_) confUIAnnotateModule_->setAnnotateDelegate({});
  if (confSetModule_) confSetModule_->setVideoQualityDelegate({});
  if (eduModule_ != nullptr) eduModule_->unInitModule();
  confUserlistModule_->unInitModule();
  reportBitrateModule_->unInitModule();
  confParseJsonModule_->unInitModule();
  confUIDelegate_ = nullptr;
  confSYNCDelegate_ = nullptr;
  confRoleDelegate_ = nullptr;
  confTalkModeDelegate_ = nullptr;
  oskit::ui::UIApplication& application = oskit::ui::UIApplication::sharedApplication();
  if (application.isIdleTimerDisabled()) application.setIdleTimerDisabled(false);
}
