/*
 * Takes a meeting from a JSON command through the web service to the conference engine. A command
 * is checked and stored, a request is built from the stored fields, and the reply adds what the
 * engine needs to join. Two pieces of state tie this together: joinConfInfo_ holds the parameters,
 * and joinConfStatus_ says which step may come next. The usual order is preWebJoinConf,
 * createOrJoinConfWebService, then joinConfByService once the web join has succeeded. Leaving cuts
 * off replies still on their way, and unInitConf clears the meeting's data.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"

#include <algorithm>
#include <cctype>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJsonValue.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/NSDictionaryContainKey.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ZAVudeRIVBundleText.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"
#include "ZAVudeRIV/src/conf/sdk/WebConfDelegate.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextEncoding.h"

// Keeps references only, so the registry must outlive this object; it does when the registry owns
// it.
ConfJoinContext::ConfJoinContext(ConfContext& aConfContext)
    : confContext_(aConfContext), conferenceModule_(aConfContext.confModule()) {}

// The sinks are passed straight on to the conference module and not kept here. Most are raw
// pointers, so a receiver must be replaced or cleared, as unInitConf does, before it is destroyed.
void ConfJoinContext::setConfSink(TBConfDelegate* aReceiver) { conferenceModule_.setConfSink(aReceiver); }
void ConfJoinContext::setAntSink(std::weak_ptr<TBAntDelegate> aReceiver) {
  conferenceModule_.setAntSink(std::move(aReceiver));
}
void ConfJoinContext::setAVSink(TBAVDelegate* aReceiver) { conferenceModule_.setAVSink(aReceiver); }
void ConfJoinContext::setEDUSink(TBEDUDelegate* aReceiver) { conferenceModule_.setEDUSink(aReceiver); }
void ConfJoinContext::setAudioSink(TBAudioDelegate* aReceiver) { conferenceModule_.setAudioSink(aReceiver); }
void ConfJoinContext::setUserListSink(TBUserListDelegate* aReceiver) { conferenceModule_.setUserListSink(aReceiver); }

// The status moves only when the command is accepted; a refused one leaves status and stored
// fields as they were. The current status is not looked at, so an accepted command also leads out
// of kLeft.
int64_t ConfJoinContext::preWebJoinConf_JoinOrCreate(const std::string& aJson, bool aJoin) {
  const int64_t result = parsonJsonConfData_JoinOrCreate(aJson, aJoin);
  if (result == 0) joinConfStatus_ = aJoin ? kJoinAccepted : kCreateAccepted;
  return result;
}

namespace {

bool joinCommandHasText(const Json::Value& aCommand, const char* aKey) {
  std::optional<std::string> text = ConfJsonValue::textValue(aCommand, aKey);
  return text && !text->empty();
}

// 0 when the command may be stored, else the code of the first failed check.
int64_t joinCommandCheck(const Json::Value& aCommand, bool aJoin) {
  // The first failed check decides the code. With userType 0 a join needs no username, with
  // userType 1 it needs userPwd and username, and with no userType it needs username but not
  // userPwd.
  if (aJoin) {
    if (!joinCommandHasText(aCommand, "meetingId")) return ConfJoinContext::kMissingMeetingId;
    const bool hasUserType = containKey(aCommand, "userType");
    const int64_t userType = ConfJsonValue::integerValue(aCommand, "userType");
    if (hasUserType && userType != 0 && !joinCommandHasText(aCommand, "userPwd")) {
      return ConfJoinContext::kMissingUserPwd;
    }
    // Only an explicit 0 makes a guest; a command that omits userType is held to the username
    // rule.
    const bool guest = hasUserType && userType == 0;
    if (!guest && !joinCommandHasText(aCommand, "username")) return ConfJoinContext::kMissingUserName;
  } else if (!joinCommandHasText(aCommand, "username")) {
    return ConfJoinContext::kMissingUserName;
  }
  // Both modes require these two, and an empty string counts as missing.
  if (!joinCommandHasText(aCommand, "displayname")) return ConfJoinContext::kMissingDisplayName;
  if (!joinCommandHasText(aCommand, "meetingPassword")) return ConfJoinContext::kMissingMeetingPassword;
  return 0;
}

}  // namespace

int64_t ConfJoinContext::parsonJsonConfData_JoinOrCreate(const std::string& aJson, bool aJoin) {
  // The command can carry passwords, so the log gets the masked form.
  OSKIT_LOG_INFO("%s, json string:%s", __func__, ConfLogMasking::maskedCommand(aJson).c_str());
  std::optional<Json::Value> parsed = oskit::JsonText::parse(aJson);
  // Text that does not parse, or is not an object, becomes an empty object and fails the first
  // check: kMissingMeetingId for a join, kMissingUserName for a create.
  const Json::Value command = parsed && parsed->isObject() ? *parsed : Json::Value(Json::objectValue);
  // Checked before anything is stored, so a refused command cannot leave half of its fields
  // behind.
  if (const int64_t failed = joinCommandCheck(command, aJoin)) return failed;

  // Only keys present in the command are written. A field whose key is absent keeps its earlier
  // value, which matters for userPwd because unInitConf does not clear it.
  for (const std::string& key : command.getMemberNames()) {
    const char* name = key.c_str();
    if (key == "meetingId") {
      // A create command's meetingId is ignored; the create reply supplies the real one.
      if (aJoin) joinConfInfo_.meetingId = ConfJsonValue::textValue(command, name);
    } else if (key == "username") {
      joinConfInfo_.userName = ConfJsonValue::textValue(command, name);
    } else if (key == "displayname") {
      joinConfInfo_.userDisplayName = ConfJsonValue::textValue(command, name);
    } else if (key == "meetingPassword") {
      joinConfInfo_.meetingPassword = ConfJsonValue::textValue(command, name);
    } else if (key == "userType") {
      joinConfInfo_.userType = ConfJsonValue::integerValue(command, name);
    } else if (key == "userPwd") {
      joinConfInfo_.userPwd = ConfJsonValue::textValue(command, name);
    } else if (key == "meetingHostPwd") {
      joinConfInfo_.meetingHostPwd = ConfJsonValue::textValue(command, name);
    } else if (key == "meetingTopic") {
      joinConfInfo_.meetingTopic = ConfJsonValue::textValue(command, name);
    } else if (key == "createconf_displayname") {
      joinConfInfo_.meetingCreatConfDN = ConfJsonValue::textValue(command, name);
    } else if (key == "autoAdjustVideoBitrate") {
      confContext_.confConfigContext().setAutoAdjustVideoBitrat(ConfJsonValue::boolValue(command, name));
    } else if (key != "showDisplayname") {
      OSKIT_LOG_ERROR("_parsonJson,key:%s", key.c_str());
    }
  }

  ReportBitrateModule& bitrate = confContext_.reportBitrateModule();
  if (aJoin) {
    // A join knows its meeting already; for a create the id follows in p_onCreateConfReply.
    bitrate.setMeetingId(joinConfInfo_.meetingId.value_or(""));
    bitrate.setUserName(joinConfInfo_.userName.value_or(""));
    bitrate.setDisplayName(joinConfInfo_.userDisplayName.value_or(""));
  } else if (!joinConfInfo_.meetingTopic || joinConfInfo_.meetingTopic->empty()) {
    joinConfInfo_.meetingTopic = ZAVudeRIVBundleText("conference_detail_default_topic");
  }
  return 0;
}

// Fills the join data from a ready XML reply instead of a web request. A reply with an error code
// changes nothing. The status is not moved here, and joinConfByService needs kWebJoined, which
// p_acceptSafeModeJoin sets.
bool ConfJoinContext::parsonXMLConfData(const std::string& aXml) {
  OSKIT_LOG_INFO("%s, xml:%s", __func__, ConfLogMasking::maskedCommand(aXml).c_str());
  JoinConfReturn reply;
  reply.parseData(aXml);
  if (reply.errorCode() != 0) return false;
  const JoinInfo& info = reply.joinConfo();
  joinConfInfo_.meetingId = info.meetingId;
  joinConfInfo_.userSequenceId = info.userSequenceId;
  joinConfInfo_.userName = info.userName;
  joinConfInfo_.userDisplayName = info.userDisplayName;
  joinConfInfo_.meetingConfig = info.meetingConfig;
  joinConfInfo_.siteKey = info.siteKey;
  confContext_.reportBitrateModule().setAppId(info.siteKey);
  return true;
}

void ConfJoinContext::p_acceptSafeModeJoin() {
  joinConfStatus_ = kWebJoined;
  // joinConfByService refuses an empty display name, so the meeting configuration is searched for
  // one only when none is stored.
  if (!joinConfInfo_.userDisplayName.value_or("").empty()) return;
  std::optional<Json::Value> config = oskit::JsonText::parse(joinConfInfo_.meetingConfig.value_or(""));
  if (!config || !config->isArray()) return;
  // The loop does not stop at a match, so the last element with a usable name wins. Names that are
  // not Base64 of UTF-8 text are passed over.
  for (const Json::Value& element : *config) {
    if (!containKey(element, "userDisplayName") || !element["userDisplayName"].isString()) continue;
    std::optional<std::string> name = oskit::Base64::decode(element["userDisplayName"].asString());
    if (name && oskit::TextEncoding::isValidUtf8(*name)) joinConfInfo_.userDisplayName = *name;
  }
}

// Sends the request for the last accepted command. The status changes before sending, so a second
// call lands in the error branch instead of sending twice, and a reply that arrived during the
// call would not be overwritten.
void ConfJoinContext::createOrJoinConfWebService() {
  if (joinConfStatus_ == kJoinAccepted) {
    joinConfStatus_ = kJoining;
    joinWebService();
  } else if (joinConfStatus_ == kCreateAccepted) {
    joinConfStatus_ = kCreating;
    createConfWebService();
  } else {
    OSKIT_LOG_ERROR("%s, join conf status wrong, status = %llu", __func__,
                    static_cast<unsigned long long>(joinConfStatus_));
  }
}

namespace {

void joinParamText(Json::Value& aParams, const char* aKey, const std::optional<std::string>& aValue) {
  // An absent value leaves its key out of the request, while an empty string is still sent.
  if (aValue) aParams[aKey] = *aValue;
}

// The user's own account goes with the request only for a member with a numeric password.
void joinParamUserAccount(Json::Value& aParams, const TbJoinConfInfo& aInfo) {
  // Both keys go or neither does: userType 1 with "1234" adds them, userType 1 with "0" does not.
  if (aInfo.userType == 1 && aInfo.userPwd && oskit::NumberText::longLongValue(*aInfo.userPwd) >= 1) {
    aParams["userType"] = Json::Int64(aInfo.userType);
    aParams["userPwd"] = *aInfo.userPwd;
  }
}

}  // namespace

// Has no meetingId, since the service assigns it, and carries the topic that the command check has
// filled with a default if it was empty.
Json::Value ConfJoinContext::p_createConfParams() const {
  Json::Value params(Json::objectValue);
  joinParamText(params, "siteUrl", joinConfInfo_.siteName);
  joinParamText(params, "siteKey", joinConfInfo_.siteKey);
  joinParamText(params, "sitePwd", joinConfInfo_.sitePwd);
  joinParamText(params, "userName", joinConfInfo_.userName);
  joinParamText(params, "userDisplayName", joinConfInfo_.userDisplayName);
  joinParamText(params, "meetingTopic", joinConfInfo_.meetingTopic);
  joinParamText(params, "meetingPwd", joinConfInfo_.meetingPassword);
  params["meetingDuration"] = 0;
  joinParamUserAccount(params, joinConfInfo_);
  return params;
}

Json::Value ConfJoinContext::p_joinConfParams() const {
  Json::Value params(Json::objectValue);
  joinParamText(params, "siteUrl", joinConfInfo_.siteName);
  joinParamText(params, "siteKey", joinConfInfo_.siteKey);
  joinParamText(params, "sitePwd", joinConfInfo_.sitePwd);
  joinParamText(params, "meetingId", joinConfInfo_.meetingId);
  joinParamText(params, "userName", joinConfInfo_.userName);
  joinParamText(params, "userDisplayName", joinConfInfo_.userDisplayName);
  joinParamText(params, "meetingPwd", joinConfInfo_.meetingPassword);
  joinParamUserAccount(params, joinConfInfo_);
  return params;
}

// Differs from the plain join: site key, site password and the user's password are left out,
// userType is sent whatever its value, and headPortrait goes as an empty string when unset.
Json::Value ConfJoinContext::p_forceJoinConfParams() const {
  Json::Value params(Json::objectValue);
  joinParamText(params, "siteUrl", joinConfInfo_.siteName);
  joinParamText(params, "meetingId", joinConfInfo_.meetingId);
  joinParamText(params, "userName", joinConfInfo_.userName);
  joinParamText(params, "userDisplayName", joinConfInfo_.userDisplayName);
  joinParamText(params, "meetingPwd", joinConfInfo_.meetingPassword);
  params["userType"] = Json::Int64(joinConfInfo_.userType);
  params["forceJoin"] = 1;
  params["headPortrait"] = joinConfInfo_.headPortrait.value_or("");
  return params;
}

void ConfJoinContext::createConfWebService() {
  // The callback holds a weak pointer to a small shared cell containing this object's address.
  // leaveConf swaps the cell and destroying this object releases it, so a late reply finds the
  // lock empty and touches nothing.
  std::weak_ptr<ConfJoinContext*> target = replyTarget_;
  confContext_.confwebServiceModule().createConf_Result(p_createConfParams(), [target](const CreateConfRetrun& aReply) {
    if (auto joinContext = target.lock()) {
      (*joinContext)->p_onCreateConfReply(aReply);
    } else {
      OSKIT_LOG_INFO("createConfWebService, reply for a meeting left");
    }
  });
}

void ConfJoinContext::joinWebService() { p_sendJoinRequest(p_joinConfParams()); }

// Shared by the plain and the forced join, so both replies end in p_onJoinConfReply.
void ConfJoinContext::p_sendJoinRequest(const Json::Value& aParams) {
  std::weak_ptr<ConfJoinContext*> target = replyTarget_;
  confContext_.confwebServiceModule().joinConf_Result(aParams, [target](const JoinConfReturn& aReply) {
    if (auto joinContext = target.lock()) {
      (*joinContext)->p_onJoinConfReply(aReply);
    } else {
      OSKIT_LOG_INFO("p_sendJoinRequest, reply for a meeting left");
    }
  });
}

void ConfJoinContext::
    p_pforceJoinConfWithMeetingID_WithDisplayName_WithPwd_WithUserName_WithUserTye_WithSiteName_WithHeadportrait(
        const std::optional<std::string>&, const std::optional<std::string>&, const std::optional<std::string>&,
        const std::optional<std::string>&, int64_t, const std::optional<std::string>&,
        const std::optional<std::string>&) {
  // The arguments repeat the join parameters, which the request is built from.
  p_sendJoinRequest(p_forceJoinConfParams());
}

void ConfJoinContext::p_onCreateConfReply(const CreateConfRetrun& aReply) {
  // A second guard beside the weak target: a reply that does get through must not revive a meeting
  // that was left.
  if (joinConfStatus_ == kLeft) {
    OSKIT_LOG_ERROR("%s, has leave conf", __func__);
    return;
  }
  if (aReply.errorCode() != 0) {
    joinConfStatus_ = kCreateFailed;
    if (webConfDelegate_ != nullptr) webConfDelegate_->WebConf_OnMeetingCreatedFail(aReply.errorCode());
    return;
  }
  // Creating does not join: joinConfByService refuses kCreated, so a join command has to follow.
  // The status and id are stored before the delegate is told, so it may act on them from within
  // the call.
  joinConfStatus_ = kCreated;
  joinConfInfo_.meetingId = aReply.meetingId();
  confContext_.reportBitrateModule().setMeetingId(aReply.meetingId());
  if (webConfDelegate_ != nullptr) webConfDelegate_->WebConf_OnMeetingCreatedSucess(aReply.meetingId());
}

void ConfJoinContext::p_onJoinConfReply(const JoinConfReturn& aReply) {
  if (joinConfStatus_ == kLeft) {
    OSKIT_LOG_ERROR("%s, has leave conf", __func__);
    return;
  }
  const int64_t code = aReply.errorCode();
  // The user is already in this meeting, so the join is repeated with forceJoin set. The delegate
  // hears nothing yet; it is told when the second reply comes back through this method.
  if (code == kUserAlreadyInMeeting) {
    OSKIT_LOG_INFO("%s,join conf duplicate,result, %lld", __func__, static_cast<long long>(code));
    // This does not block the forced join, because a reply with code 0 sets kWebJoined from any
    // status but kLeft.
    joinConfStatus_ = kJoinRefused;
    const TbJoinConfInfo& info = joinConfInfo_;
    p_pforceJoinConfWithMeetingID_WithDisplayName_WithPwd_WithUserName_WithUserTye_WithSiteName_WithHeadportrait(
        info.meetingId, info.userDisplayName, info.meetingPassword, info.userName, info.userType, info.siteName,
        info.headPortrait);
    return;
  }
  if (code != 0) {
    joinConfStatus_ = kJoinRefused;
    OSKIT_LOG_ERROR("%s,join conf fail,result, %lld", __func__, static_cast<long long>(code));
    if (webConfDelegate_ != nullptr) webConfDelegate_->WebConf_OnMeetingJoinFail(code);
    return;
  }
  joinConfStatus_ = kWebJoined;
  const JoinInfo& info = aReply.joinConfo();
  // Only the sequence id and the configuration are taken over; meeting id and names stay as the
  // command gave them, unlike in parsonXMLConfData.
  joinConfInfo_.userSequenceId = info.userSequenceId;
  joinConfInfo_.meetingConfig = info.meetingConfig;
  confContext_.reportBitrateModule().setSequenceId(oskit::NumberText::longLongValue(info.userSequenceId));
  // Called last, when the status is already kWebJoined, so the delegate can call joinConfByService
  // directly from here.
  if (webConfDelegate_ != nullptr) {
    webConfDelegate_->WebConf_OnMeetingJoinSucess_ConfInfo(0, p_confInfo(info.meetingConfig));
  }
}

// Negative results are refusals made here, before the engine is touched. Otherwise the result is
// the engine's handle, so 0 means the engine join failed. The handle is an unsigned 32-bit value
// widened to 64 bits, so even 0xFFFFFFFF comes out as 4294967295 and cannot be mistaken for a
// refusal.
int64_t ConfJoinContext::joinConfByService() {
  if (joinConfStatus_ != kWebJoined) {
    OSKIT_LOG_ERROR("%s, join conf status error", __func__);
    return -5;
  }
  if (joinConfInfo_.meetingId.value_or("").empty()) return -2;
  if (joinConfInfo_.userSequenceId.value_or("").empty()) return -3;
  if (joinConfInfo_.userDisplayName.value_or("").empty()) return -4;
  return p_joinConfWithJoinConfInfo(joinConfInfo_);
}

// Does not change joinConfStatus_, even on a zero handle; joinServerConfFail records that failure
// so that reJoinConf can act on it.
uint32_t ConfJoinContext::p_joinConfWithJoinConfInfo(const TbJoinConfInfo& aInfo) {
  OSKIT_LOG_INFO("%s,%s", __func__, aInfo.description().c_str());
  conferenceModule_.startHeartbeat();
  const uint32_t handle = conferenceModule_.joinWithMeetingConfig(aInfo.meetingConfig.value_or(""));
  confContext_.reportBitrateModule().setWsdl(conferenceModule_.logWsdl());
  // Media is set up whether or not a handle came back, while annotation, registration and the
  // temporary directory below wait for a valid one.
  conferenceModule_.confInitMedia();
  if (handle != 0) {
    conferenceModule_.antInitWithTbrPlayer_WitchConfHandle(false, handle);
    conferenceModule_.confRegister();
    const std::string tempDir = oskit::AppFolders::tmp().string();
    conferenceModule_.setLocalTempDirPath(tempDir);
    OSKIT_LOG_INFO("%s,local temp dir,%s", __func__, tempDir.c_str());
  } else {
    OSKIT_LOG_ERROR("%s,join conf fail,%d", __func__, 0);
  }
  return handle;
}

namespace {

// The topic travels in Base64; one that does not decode to UTF-8 text is shown as given.
std::string confInfoTopic(const std::string& aEncoded) {
  // A topic with a space, such as "Team sync", fails this test and is shown as it is. "SGVsbG8="
  // passes and becomes "Hello". "Test" passes too but decodes to the bytes 4D EB 2D, which are not
  // UTF-8, so it stays "Test". The unsigned char parameter matters because isalnum is undefined
  // for negative values.
  const bool base64Text = std::all_of(aEncoded.begin(), aEncoded.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '+' || c == '/' || c == '=';
  });
  if (!base64Text) return aEncoded;
  std::optional<std::string> decoded = oskit::Base64::decode(aEncoded);
  return decoded && oskit::TextEncoding::isValidUtf8(*decoded) ? *decoded : aEncoded;
}

}  // namespace

// Gives no value only when the configuration does not parse; valid JSON that is not an array
// yields an empty object.
std::optional<std::string> ConfJoinContext::p_confInfo(const std::string& aMeetingConfig) {
  std::optional<Json::Value> config = oskit::JsonText::parse(aMeetingConfig);
  if (!config) return std::nullopt;
  // Pairs of the key handed to the delegate and the key read from the configuration; the start
  // time and the password change their names on the way.
  static constexpr std::pair<const char*, const char*> kInfoSources[] = {
      {"meetingTopic", "meetingTopic"},
      {"meetingStartTime", "meetingReallyStartTime"},
      {"meetingId", "meetingId"},
      {"meetingPassword", "meetingPwd"},
  };
  Json::Value info(Json::objectValue);
  if (config->isArray()) {
    for (const Json::Value& element : *config) {
      // When several elements carry the same key, the later one overwrites the earlier. Values
      // other than a text topic keep their JSON type.
      for (const auto& [target, source] : kInfoSources) {
        if (!containKey(element, source)) continue;
        const Json::Value& value = element[source];
        info[target] = std::string(target) == "meetingTopic" && value.isString() ? confInfoTopic(value.asString()) : value;
      }
    }
  }
  return oskit::JsonText::write(info);
}

// Resumes at the stage that failed. After a server failure the web reply is still good, so only
// the engine rejoins; after a web failure the request is sent again. Any other status,
// kJoinRefused included, returns false.
bool ConfJoinContext::reJoinConf() {
  switch (joinConfStatus_) {
    case kServerJoinFailed:
      joinConfStatus_ = kReJoining;
      conferenceModule_.reJoin();
      return true;
    case kWebJoinFailed:
      joinConfStatus_ = kJoining;
      // Called directly because createOrJoinConfWebService would refuse kJoining.
      joinWebService();
      return true;
    case kLeft:
      OSKIT_LOG_ERROR("%s, has leave conf", __func__);
      return false;
    default:
      return false;
  }
}

// Marks the meeting as left and drops pending replies, without calling the engine. The stored
// parameters remain until unInitConf.
void ConfJoinContext::leaveConf() {
  joinConfStatus_ = kLeft;
  // A reply still on its way answers the meeting left; the next join must not take it for its own.
  replyTarget_ = std::make_shared<ConfJoinContext*>(this);
}

// A failure reported after leaving is ignored; otherwise it would overwrite kLeft and let
// reJoinConf bring the meeting back.
bool ConfJoinContext::joinWebConfFail() {
  if (joinConfStatus_ == kLeft) return false;
  joinConfStatus_ = kWebJoinFailed;
  return true;
}

bool ConfJoinContext::joinServerConfFail() {
  if (joinConfStatus_ == kLeft) return false;
  joinConfStatus_ = kServerJoinFailed;
  return true;
}

int64_t ConfJoinContext::unInitConf() {
  // Site key, password and name and the user's own password stay for the next meeting.
  TbJoinConfInfo& info = joinConfInfo_;
  info.meetingId.reset();
  info.userSequenceId.reset();
  info.meetingConfig.reset();
  info.userDisplayName.reset();
  info.meetingPassword.reset();
  info.userName.reset();
  info.userType = 0;
  info.headPortrait.reset();
  info.meetingCreatConfDN.reset();
  info.meetingHostPwd.reset();
  info.meetingTopic.reset();
  // Clears the sinks in the conference module so that it keeps no pointer to receivers that may
  // soon be gone. The status and webConfDelegate_ are left as they are.
  setConfSink(nullptr);
  setAntSink({});
  setAVSink(nullptr);
  setEDUSink(nullptr);
  setAudioSink(nullptr);
  setUserListSink(nullptr);
  return 0;
}
