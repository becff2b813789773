/*
 * Turns the site's JSON array into the fields of one CConfCfg and answers questions about them
 * later. ParseCfgInfo parses the text, logs it with secrets masked and passes the array to
 * ApplySettings, which hands each object to ApplyFirstKnownKey; that looks the key up in the table
 * from Settings and runs its setter. Reading adds to the current state rather than resetting it,
 * so InitDefaults must come first when an object is used for another join. The permission entries
 * and masks, the named texts and the list of refused ids are the state the remaining methods
 * share.
 */
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include <json/reader.h>
#include <json/writer.h>

#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CParseJson.h"
#include "ZAVudeRIV/src/conf/engine/pdu/Base64Decode.h"
#include "oskit/foundation/Clock.h"
#include "ZAVudeRIV/src/conf/engine/TbConfLogTag.h"
#include "platform/network/RtLog.h"

namespace {

// Passwords and keys of the meeting and the site: never written to the log.
constexpr const char* kSecretKeys[] = {"meetingPwd", "siteKey", "sitePwd", "meetingKey", "meetingHostPwdCode"};
constexpr const char* kMasked = "***";
// Both bounds are themselves accepted by SetServerTimestamp; a time outside them is ignored.
constexpr uint64_t kEarliestServerTime = 1420041600;
constexpr uint64_t kLatestServerTime = 4575715200;

std::string Number(long long aValue) { return std::to_string(aValue); }
// Narrows without a range check, so the id settings do not use it: they test the range before they
// cast.
int IntOf(const std::string& aText) { return static_cast<int>(CParseJson::DecimalOf(aText)); }

// The configuration text as it may be logged: every secret's value masked.
std::string LoggableText(const Json::Value& aRoot) {
  // The masking works on a copy, because the caller still has to apply the real values from the
  // root.
  Json::Value copy = aRoot;
  if (copy.isArray()) {
    for (auto& element : copy) {
      if (!element.isObject()) continue;
      for (const char* key : kSecretKeys) {
        // Each secret key present is masked, not just the first, though ApplyFirstKnownKey applies
        // one key per object.
        if (element.isMember(key)) element[key] = kMasked;
      }
    }
  }
  Json::StreamWriterBuilder writer;
  // An empty indentation makes the writer put the whole text on one line, so it stays one log
  // entry.
  writer["indentation"] = "";
  return Json::writeString(writer, copy);
}

}  // namespace

// One key of the configuration: what it sets, and the name its log line gives (none: not logged).
// Apply answers the value to log.
struct CConfCfg::Setting {
  const char* key;
  // Null here keeps the key out of the per-key log line, whatever apply returns.
  const char* logName;
  std::function<std::string(CConfCfg&, const std::string&)> apply;
};

// The table is built once and shared by all objects, which works because the setters hold member
// pointers and receive the object as an argument. Its order matters: an object with several known
// keys gets the one that stands first here, not first in the text. With both userName and
// Permissions present, Permissions is applied and userName is skipped.
const std::vector<CConfCfg::Setting>& CConfCfg::Settings() {
  auto text = [](std::string CConfCfg::*aField) {
    // The field pointer is captured by value, since the parameter it comes from is gone once the
    // factory returns.
    return [aField](CConfCfg& aCfg, const std::string& aValue) { return aCfg.*aField = aValue; };
  };
  auto secret = [](std::string CConfCfg::*aField) {
    return [aField](CConfCfg& aCfg, const std::string& aValue) {
      aCfg.*aField = aValue;
      // Returning the mask instead of the value keeps the secret out of the line
      // ApplyFirstKnownKey logs.
      return std::string(kMasked);
    };
  };
  auto number = [](int CConfCfg::*aField) {
    return [aField](CConfCfg& aCfg, const std::string& aValue) { return Number(aCfg.*aField = IntOf(aValue)); };
  };
  // The meeting, site and user ids fill 32-bit signed fields: a value beyond them would wrap into
  // another meeting's or user's id, so it is kept out and the join refused.
  auto id = [](int CConfCfg::*aField, const char* aKey) {
    return [aField, aKey](CConfCfg& aCfg, const std::string& aValue) {
      const long long value = CParseJson::DecimalOf(aValue);
      // Zero passes and is not recorded as a refusal. For "2147483648", one above INT32_MAX, the
      // field becomes 0 and the key joins m_outOfRangeIds.
      if (value >= 0 && value <= INT32_MAX) return Number(aCfg.*aField = static_cast<int>(value));
      RT_LOG_ERROR(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--" << aKey << " out of range: " << aValue.c_str());
      aCfg.m_outOfRangeIds.push_back(aKey);
      return Number(aCfg.*aField = 0);
    };
  };
  auto flag = [](bool CConfCfg::*aField) {
    return [aField](CConfCfg& aCfg, const std::string& aValue) {
      // Any number but 0 counts as true, so "2" sets the flag and is logged as 1.
      return Number(aCfg.*aField = IntOf(aValue) != 0);
    };
  };
  static const std::vector<Setting> settings = {
      {"Permissions", nullptr,
       [](CConfCfg& aCfg, const std::string& aValue) {
         CParseJson::ParseJsonUserInfo(aCfg, aValue);
         return std::string();
       }},
      {"industryVersion", "m_IndustryVersion",
       [](CConfCfg& aCfg, const std::string& aValue) {
         aCfg.m_IndustryVersion = IntOf(aValue);
         // Version 2 turns both switches off. A later different version does not turn them on
         // again; InitDefaults does.
         if (aCfg.m_IndustryVersion == 2) {
           aCfg.SetSwitch1(0);
           aCfg.m_nSwitch2 = 0;
         }
         return Number(aCfg.m_IndustryVersion);
       }},
      {"isUserHost", "m_bHost", number(&CConfCfg::m_bHost)},
      {"isAssistant", "m_bAssistant", flag(&CConfCfg::m_bAssistant)},
      {"isBystander", "m_bBystander", flag(&CConfCfg::m_bBystander)},
      {"userName", "m_strUserName", text(&CConfCfg::m_strUserName)},
      {"userDisplayName", "m_strNickName",
       [](CConfCfg& aCfg, const std::string& aValue) {
         // The name arrives in Base64 and is stored, and logged, decoded.
         return aCfg.m_strNickName = Base64Decode(aValue.data(), aValue.size());
       }},
      {"SurvMode", "m_nSurvMode", number(&CConfCfg::m_nSurvMode)},
      {"userId", "m_nUserId", id(&CConfCfg::m_nUserId, "userId")},
      {"meetingControl", "m_dwMtgControl", number(&CConfCfg::m_dwMtgControl)},
      {"meetingPwd", "m_strMeetingPwd", secret(&CConfCfg::m_strMeetingPwd)},
      {"webServiceUrl", "m_strWebServiceUrl", text(&CConfCfg::m_strWebServiceUrl)},
      {"siteKey", "m_strSiteKey", secret(&CConfCfg::m_strSiteKey)},
      {"sitePwd", "m_strSitePwd", secret(&CConfCfg::m_strSitePwd)},
      {"isUser", "m_isUser", flag(&CConfCfg::m_isUser)},
      {"infoPhpUrl", "m_strInfoPhpUrl", text(&CConfCfg::m_strInfoPhpUrl)},
      {"helpUrl", "m_strHelpUrl", text(&CConfCfg::m_strHelpUrl)},
      {"urlStatisticResult", "m_strUrlStatisticResult", text(&CConfCfg::m_strUrlStatisticResult)},
      {"servIp", "m_strSvrIp", text(&CConfCfg::m_strSvrIp)},
      {"siteId", "m_nSiteId", id(&CConfCfg::m_nSiteId, "siteId")},
      {"siteName", "m_strSiteName", text(&CConfCfg::m_strSiteName)},
      {"meetingId", "m_nConfId", id(&CConfCfg::m_nConfId, "meetingId")},
      // The sequence id is the user's id in the meeting, which the uid form of the roster and of every
      // update holds only from 1 to 64008: one beyond it, cut or wrapped, would be another attendee's.
      {"userSequenceId", "m_nUserSeqId",
       [](CConfCfg& aCfg, const std::string& aValue) {
         const std::optional<TBUserID> uid = TBUidText::Read(aValue);
         if (!uid) {
           RT_LOG_ERROR(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--userSequenceId out of range: " << aValue.c_str());
           aCfg.m_outOfRangeIds.push_back("userSequenceId");
         }
         // A refused text leaves 0, which no attendee has: "64009" gives 0 and an entry in
         // m_outOfRangeIds.
         return Number(aCfg.m_nUserSeqId = uid.value_or(0));
       }},
      {"meetingKey", "m_strConfKey", secret(&CConfCfg::m_strConfKey)},
      {"VideoMaxFreq", "m_dwVideoQuality_MaxFreq", number(&CConfCfg::m_dwVideoQuality_MaxFreq)},
      {"videoQuality", "m_dwVideoQuality_MaxQuality", number(&CConfCfg::m_dwVideoQuality_MaxQuality)},
      {"prblmFdbk", "m_bUseFeedback", flag(&CConfCfg::m_bUseFeedback)},
      {"prblmFdbkUrl", "m_strFeedbackUrl", text(&CConfCfg::m_strFeedbackUrl)},
      {"showExitMtgAlertDlg", "m_bShowExitMtgAlertDlg",
       [](CConfCfg& aCfg, const std::string& aValue) {
         // The sense is inverted: "0" makes the flag true, "1" makes it false.
         return Number(aCfg.m_bShowExitMtgAlertDlg = IntOf(aValue) == 0);
       }},
      {"meetingTopic", "m_strMeetingTopic",
       [](CConfCfg& aCfg, const std::string& aValue) {
         return aCfg.m_strMeetingTopic = Base64Decode(aValue.data(), aValue.size());
       }},
      {"meetingReallyStartTime", "m_strMeetingReallyStartTime", text(&CConfCfg::m_strMeetingReallyStartTime)},
      {"attendeesCount", "m_dwDueAttendeesCount", number(&CConfCfg::m_dwDueAttendeesCount)},
      {"meetingScheduledTime", "m_dwMtgScheduledTime",
       [](CConfCfg& aCfg, const std::string& aValue) {
         const int minutes = IntOf(aValue);
         // Zero is replaced by 30, the same value the field starts with; "45" stays 45.
         return Number(aCfg.m_dwMtgScheduledTime = minutes == 0 ? 30 : minutes);
       }},
      {"roleWeight", "m_strRoleWeight", text(&CConfCfg::m_strRoleWeight)},
      {"meetingCallUrl", "m_strMtgInviteUrl", text(&CConfCfg::m_strMtgInviteUrl)},
      {"tbMainData", "m_strDatabase",
       [](CConfCfg& aCfg, const std::string& aValue) {
         // The dot lets the value serve directly as a prefix: "main" becomes "main.". An empty
         // value stays empty, so no lone dot is left.
         return aCfg.m_strDatabase = aValue.empty() ? aValue : aValue + ".";
       }},
      {"isLoadLocalBoard", "m_bLoadLocalBoard",
       [](CConfCfg& aCfg, const std::string& aValue) {
         // Inverted as well: "0" gives true and other numbers give false.
         return Number(aCfg.m_bLoadLocalBoard = IntOf(aValue) == 0);
       }},
      {"BindCode", "m_strPstnBindCode", text(&CConfCfg::m_strPstnBindCode)},
      {"meetingHostPwdCode", "m_strMeetingHostPwdCode", secret(&CConfCfg::m_strMeetingHostPwdCode)},
      {"MeetingType", "m_nConfType", number(&CConfCfg::m_nConfType)},
      {"voiceInfo", nullptr, [](CConfCfg&, const std::string&) { return std::string(); }},
      {"clientLanguage", "m_strClientLanguage",
       [](CConfCfg& aCfg, const std::string& aValue) {
         aCfg.SetClientLanguage(aValue);
         return aValue;
       }},
      {"getRoomListUrl", nullptr, text(&CConfCfg::m_strRoomListUrl)},
      {"DefVideo", "DefVideo",
       [](CConfCfg& aCfg, const std::string& aValue) { return Number(aCfg.m_nDefVideo = IntOf(aValue) != -1); }},
      {"DefMic", "DefMic",
       [](CConfCfg& aCfg, const std::string& aValue) { return Number(aCfg.m_nDefMic = IntOf(aValue) != -1); }},
      {"autoAdjustVideoBitrate", "autoAdjustVideoBitrate", number(&CConfCfg::m_nAutoAdjustVideoBitrate)},
      {"headPortrait", "headPortrait", text(&CConfCfg::m_strHeadPortrait)},
      {"logWsdl", "logWsdl", text(&CConfCfg::m_strLogWsdl)},
      {"CDNPublishURL", nullptr,
       [](CConfCfg& aCfg, const std::string& aValue) {
         // emplace does not overwrite, so the first value stays if the key comes again, whereas
         // the plain fields take the last one.
         aCfg.m_configTexts.emplace("CDNPublishURL", aValue);
         return std::string();
       }},
  };
  return settings;
}

int CConfCfg::ParseCfgInfo(const char* aJson) {
  if (!aJson) {
    RT_LOG_ERROR(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--NULL==pszJson");
    return 1;
  }
  Json::Value root;
  std::string errors;
  // An object at the root is refused although it is valid JSON, since the settings come as an
  // array. Another non-array root, such as a number, passes here, but ApplySettings then changes
  // nothing and the result is 0.
  if (!CParseJson::Parse(aJson, root, errors) || root.isObject()) {
    RT_LOG_ERROR(kTbConfLogTag << "CConfCfg::ParseCfgInfo--json parse fail,--error" << errors.c_str());
    return 1;
  }
  // Logged before anything is applied, so the text is on record even if a value ends the reading
  // halfway.
  RT_LOG_INFO(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--pszJson=" << LoggableText(root).c_str());
  try {
    ApplySettings(root);
  } catch (const Json::Exception& error) {
    RT_LOG_ERROR(kTbConfLogTag << "CConfCfg::ParseCfgInfo--jsonparse fail,error" << error.what());
  }
  return 0;
}

void CConfCfg::ApplySettings(const Json::Value& aRoot) {
  if (!aRoot.isArray()) return;
  for (const auto& element : aRoot) {
    // Elements that are no objects are skipped without ending the reading.
    if (element.isObject()) ApplyFirstKnownKey(element);
  }
}

// Runs at most one setter per object. An object without a known key is ignored silently, so the
// site can send keys this client does not know.
void CConfCfg::ApplyFirstKnownKey(const Json::Value& aObject) {
  for (const auto& setting : Settings()) {
    if (!aObject.isMember(setting.key)) continue;
    const Json::Value& value = aObject[setting.key];
    // Values are texts; a value that is no text (an array, an object) ends the reading as an
    // error of the JSON library would.
    if (!value.isString()) throw Json::LogicError(std::string("value of ") + setting.key + " is not a text");
    const std::string logged = setting.apply(*this, value.asString());
    if (setting.logName) RT_LOG_INFO(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--" << setting.logName << " = " << logged.c_str());
    return;
  }
}

void CConfCfg::SetClientLanguage(const std::string& aLanguage) {
  m_strClientLanguage = aLanguage;
  // The match is exact: "en" gives 2, "jp" gives 3, and anything else, such as "EN" or an empty
  // text, gives 1. The text itself is kept as received.
  m_nLanguageCode = aLanguage == "en" ? 2 : aLanguage == "jp" ? 3 : 1;
}

void CConfCfg::InitDefaults() {
  // The client type is the engine's own, set once at its initialisation, not the meeting's: a new
  // join keeps it, or every join would fall back to the older video frame format.
  const int clientType = m_nClientType;
  *this = CConfCfg();
  // The assignment above has just put the default 1 here, so this must come after it.
  m_nClientType = clientType;
}

// Stores the entry and switches its bits on in the masks. An entry whose module bit is 0 is stored
// but touches neither mask, even if its display flag is set.
void CConfCfg::AddPermissionEntry(const TbConfPermission& aEntry, uint32_t aDisplayBit) {
  if (aEntry.module_bit) {
    AddPermission(aEntry.module_bit);
    if (aEntry.display) m_dwDisplayMask |= aDisplayBit;
  }
  m_permissions.push_back(aEntry);
}

// Changes display and param1 of the first entry with the same module bit and ignores an unknown
// one. The permission and display masks keep their bits, so HasPermission and GetDisplayMask
// answer as before.
void CConfCfg::UpdatePermission(const TbConfPermission& aEntry) {
  auto found = std::find_if(m_permissions.begin(), m_permissions.end(),
                            [&](const TbConfPermission& aOld) { return aOld.module_bit == aEntry.module_bit; });
  if (found == m_permissions.end()) return;
  found->display = aEntry.display;
  found->param1 = aEntry.param1;
}

// Searches the stored entries, not the mask, and returns a copy of the first match. Without one
// all fields are zero, so a zero module_bit in the answer means nothing was found when a non-zero
// bit was asked for.
TbConfPermission CConfCfg::GetPermission(uint64_t aModuleBit) const {
  for (const auto& entry : m_permissions) {
    if (entry.module_bit == aModuleBit) return entry;
  }
  return TbConfPermission{0, false, 0, 0};
}

// Zero comes back when the site sent no entry for this bit, just as when the entry's param1 is 0.
int32_t CConfCfg::GetWhiteboardPageLimit() const { return GetPermission(0x1000).param1; }
int32_t CConfCfg::GetDocShareLimit() const { return GetPermission(0x4000).param1; }

int CConfCfg::GetVideoMaxFreq() const {
  // Values outside 1 to 30 become 30 rather than the nearest bound: 0, the default, gives 30, and
  // so does -5, while 15 stays 15.
  return m_dwVideoQuality_MaxFreq >= 1 && m_dwVideoQuality_MaxFreq <= 30 ? m_dwVideoQuality_MaxFreq : 30;
}

void CConfCfg::SetClientCode(int aCode) {
  m_nClientCode = aCode;
  // Other codes leave the switch as it is, so setting one of them later does not turn it on again.
  if (aCode == 1052 || aCode == 1061 || aCode == 1062) SetSwitch1(0);
}

void CConfCfg::SetServerTimestamp(uint64_t aSeconds) {
  // A rejected time keeps the earlier offset.
  if (aSeconds < kEarliestServerTime || aSeconds > kLatestServerTime) return;
  const int64_t local = oskit::Clock::current()->wallMicros() / 1000000;
  RT_LOG_INFO(kTbConfLogTag << "SetServerTimestamp() - local=" << static_cast<long long>(local)
                   << ",server=" << static_cast<unsigned long long>(aSeconds));
  // Server minus local, in seconds: server 1700000100 and local 1700000000 give 100, and adding
  // that to the local clock gives server time.
  m_nServerTimeOffset = static_cast<int64_t>(aSeconds) - local;
}

void CConfCfg::GetSpareValues(int64_t* aValue1, int64_t* aValue2, int64_t* aValue3, int64_t* aValue4) const {
  int64_t* outs[] = {aValue1, aValue2, aValue3, aValue4};
  for (int i = 0; i < 4; ++i) {
    // Null pointers are skipped, so a caller can ask for just some of the four.
    if (outs[i]) *outs[i] = m_nSpareValues[i];
  }
}

// Leaves aText untouched when the name is null, empty or unknown, so a caller can put a fallback
// in it beforehand. The returned reference is aText itself.
std::string& CConfCfg::GetConfigText(const char* aName, std::string& aText) const {
  if (!aName || !*aName) return aText;
  auto found = m_configTexts.find(aName);
  if (found != m_configTexts.end()) aText = found->second;
  return aText;
}

int CConfCfg::GetConfigTextToBuffer(const char* aName, char* aBuffer, int aSize) const {
  if (!aName || !*aName) return 0;
  auto found = m_configTexts.find(aName);
  if (found == m_configTexts.end() || found->second.empty()) return 0;
  // With no buffer or no size the call just tells whether a non-empty text exists. When 0 is
  // returned the buffer is not touched.
  if (aBuffer && aSize > 0) {
    std::memset(aBuffer, 0, aSize);
    // At most aSize - 1 bytes are copied into the zeroed buffer, so it stays terminated: "abcdef"
    // with size 4 gives "abc". A cut text still returns 1.
    std::memcpy(aBuffer, found->second.data(), std::min<size_t>(found->second.size(), aSize - 1));
  }
  return 1;
}

int CConfCfg::GetConfigInt(const char* aName, int aDefault) const {
  std::string text;
  GetConfigText(aName, text);
  // A stored empty text counts as absent and gives the default, while "0" gives 0.
  return text.empty() ? aDefault : IntOf(text);
}
