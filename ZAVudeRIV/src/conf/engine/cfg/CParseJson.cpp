/*
 * Turns a permissions text into permission entries and hands them to a CConfCfg. ParseJsonUserInfo
 * takes the array's objects one at a time, reads a name, a first parameter and a display flag from
 * each, and looks the name up in kModules. If the parameter meets that row's condition, the entry
 * gets the row's module bit and AdjustGranted rereads its parameters. Unknown and refused modules
 * are added too, with both bits 0. A text that fails to parse, or is not an array, adds nothing,
 * while an unusable element is skipped alone. No state is kept between calls.
 */
#include "ZAVudeRIV/src/conf/engine/cfg/CParseJson.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <json/reader.h>

#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/TbConfLogTag.h"
#include "platform/network/RtLog.h"

namespace {


// What the first parameter must be for a module to be granted: exactly 0, anything but -1, or any
// value at all.
enum class Condition { kZero, kNotMinusOne, kAny };

// One known module. The bit needs 64 bits because some rows lie above the 32nd, such as
// 0x1000000000000 for deskMonitor.
struct Module {
  const char* name;
  uint64_t bit;
  Condition condition;
  // Passed to AddPermissionEntry beside the entry; 0 in rows that have no display bit.
  uint32_t displayBit;
};

// Names are compared exactly, case included, so a changed spelling here stops matching texts that
// carry the present one.
constexpr Module kModules[] = {
    {"mcWB", 0x1000, Condition::kNotMinusOne, 0x2},
    {"mcAudio", 0x800, Condition::kZero, 0},
    {"mcVideo", 0x400, Condition::kZero, 0},
    {"desktopSharing", 0x200, Condition::kZero, 0x1},
    {"applicationSharing", 0x8000, Condition::kZero, 0x10},
    {"documentSharing", 0x4000, Condition::kNotMinusOne, 0x8},
    {"multiMediaPlay", 0x2000, Condition::kZero, 0x4},
    {"fileTransfer", 0x40000, Condition::kZero, 0x20},
    {"appVideoMonitor", 0x200000, Condition::kNotMinusOne, 0x100},
    {"vote", 0x80000, Condition::kZero, 0x40},
    {"Q&A", 0x100000, Condition::kZero, 0x80},
    {"hasPSTN", 0x1000000, Condition::kNotMinusOne, 0x200},
    {"TextMessage", 0x100, Condition::kZero, 0},
    {"mcVideoRoundRobin", 0x400000, Condition::kZero, 0},
    {"videoSourceNumber", 0x800000, Condition::kZero, 0},
    {"hasClientMeetingRecord", 0x4000000, Condition::kZero, 0},
    {"serverMeetingRecord", 0x2000000, Condition::kZero, 0},
    {"handClap", 0x8000000, Condition::kZero, 0},
    {"mcCallTeleboard", 0x10000000, Condition::kZero, 0},
    {"mcCallSipH323Terminal", 0x20000000, Condition::kZero, 0},
    {"mcCallPhoneClient", 0x40000000, Condition::kZero, 0},
    {"mcAnnotationViewer", 0x80000000, Condition::kZero, 0},
    {"deskMonitor", 0x1000000000000, Condition::kZero, 0x400},
    {"statistic", 0x2000000000000, Condition::kZero, 0x800},
    {"callRoll", 0x4000000000000, Condition::kZero, 0x1000},
    {"ClassExercise", 0x8000000000000, Condition::kZero, 0x2000},
    {"confStatusMgr", 0x10000000000000, Condition::kZero, 0x4000},
    {"mcVideoScanner", 0x80, Condition::kZero, 0x4000},
    {"getPreseter", 0x80000000000000, Condition::kZero, 0x10000},
    {"confSynchr", 0x100000000000000, Condition::kZero, 0x20000},
    {"userlistShowMode", 0x200000000000000, Condition::kAny, 0},
    {"smsNotice", 0x10000000000, Condition::kZero, 0},
    {"emailNotice", 0x20000000000, Condition::kZero, 0},
    {"maxUpSpeed", 0x100000000, Condition::kAny, 0},
    {"maxDownSpeed", 0x200000000, Condition::kAny, 0},
    {"siteMaxMeetingNumber", 0x400000000, Condition::kAny, 0},
    {"siteMaxConcurrentUserNumber", 0x800000000, Condition::kAny, 0},
    {"siteMximumHarers", 0x1000000000, Condition::kAny, 0},
    {"meetingMaxOnlineUserNumber", 0x2000000000, Condition::kAny, 0},
    {"meetingMximumHarers", 0x4000000000, Condition::kAny, 0},
    {"WebserviceOne", 0x8000000000, Condition::kAny, 0},
    {"videoBroadcastNumber", 0x40000000000, Condition::kAny, 0},
    {"videoOutputSize", 0x80000000000, Condition::kAny, 0},
    {"videodelayms", 0x200000000000, Condition::kAny, 0},
    {"audioNumber", 0x400000000000, Condition::kAny, 0},
    {"audiodelayms", 0x800000000000, Condition::kAny, 0},
    {"sysDocType", 0x20000000000000, Condition::kAny, 0},
    {"serverDocShare", 0x400000000000000, Condition::kZero, 0},
};

// The returned row lives in a static table, so the pointer stays valid for the whole run; null
// means the name is unknown.
const Module* ModuleNamed(const std::string& aName) {
  for (const auto& module : kModules) {
    if (aName == module.name) return &module;
  }
  return nullptr;
}

bool Holds(Condition aCondition, int32_t aParam1) {
  switch (aCondition) {
    case Condition::kZero: return aParam1 == 0;
    case Condition::kNotMinusOne: return aParam1 != -1;
    case Condition::kAny: return true;
  }
  return false;
}

// Digits alone give their number and other text gives -1: "16" becomes 16, "1280*720" becomes -1
// because of the star. An empty text passes the digit test, since all_of is true for an empty
// range, and becomes 0, which meets Condition::kZero.
int32_t ParamOfText(const std::string& aText) {
  if (std::all_of(aText.begin(), aText.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return static_cast<int32_t>(CParseJson::DecimalOf(aText));
  }
  return -1;  // "-1" and every other text
}

// DecimalOf gives 0 both for a written zero and for a text without digits, so both come out as -1.
int32_t NonZeroOrMinusOne(long long aValue) { return aValue == 0 ? -1 : static_cast<int32_t>(aValue); }

// The module's own reading of its parameters once it is granted.
void AdjustGranted(const std::string& aName, const std::string& aValueText, TbConfPermission& aEntry) {
  // -1 becomes 0, 1 to 16 stay as they are, and everything else becomes 16: 5 stays 5, while 0 and
  // 20 both give 16.
  if (aName == "videoBroadcastNumber") {
    if (aEntry.param1 == -1) aEntry.param1 = 0;
    else if (aEntry.param1 < 1 || aEntry.param1 > 16) aEntry.param1 = 16;
  } else if (aName == "audioNumber") {
    // 0 becomes 65535 and -1 becomes 0. The two tests must exclude each other, or a -1 just turned
    // into 0 could be raised to 65535.
    if (aEntry.param1 == 0) aEntry.param1 = 65535;
    else if (aEntry.param1 == -1) aEntry.param1 = 0;
  } else if (aName == "videoOutputSize") {
    // Read again from the text, because the star made ParamOfText answer -1. "1280*720" gives 1280
    // and 720; "1280" alone gives 1280 and -1.
    const size_t star = aValueText.find('*');
    aEntry.param1 = NonZeroOrMinusOne(CParseJson::DecimalOf(aValueText.substr(0, star)));
    aEntry.param2 = NonZeroOrMinusOne(star == std::string::npos ? 0 : CParseJson::DecimalOf(aValueText.substr(star + 1)));
  }
  if (aName == "mcWB" || aName == "documentSharing" || aName == "hasPSTN") {
    RT_LOG_INFO(kTbConfLogTag << "CParseJson::ParseJsonUserInfo---" << aName.c_str() << "--dwParam1" << aEntry.param1);
  } else if (aName == "videoBroadcastNumber" || aName == "audioNumber") {
    RT_LOG_INFO(kTbConfLogTag << "CParseJson::ParseJsonUserInfo---" << aName.c_str() << aEntry.param1);
  }
}

}  // namespace

bool CParseJson::Parse(const std::string& aText, Json::Value& aRoot, std::string& aErrors) {
  Json::CharReaderBuilder builder;
  // newCharReader passes ownership to the caller, so the reader is held in a unique_ptr that also
  // frees it when parse throws.
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The reader throws, rather than fails, on nesting deeper than it goes.
  try {
    return reader->parse(aText.data(), aText.data() + aText.size(), &aRoot, &aErrors);
  } catch (const Json::Exception& error) {
    aErrors = error.what();
    return false;
  }
}

long long CParseJson::DecimalOf(const std::string& aText) { return std::strtoll(aText.c_str(), nullptr, 10); }

void CParseJson::ParseJsonUserInfo(CConfCfg& aCfg, const std::string& aPermissions) {
  RT_LOG_INFO(kTbConfLogTag << "CConfCfg::ParseCfgInfo()--pszPermission = " << aPermissions.c_str());
  Json::Value root;
  std::string errors;
  // Valid JSON that is not an array ends here as well, then without a parser message to log.
  if (!Parse(aPermissions, root, errors) || !root.isArray()) {
    RT_LOG_ERROR(kTbConfLogTag << "CParseJson::ParseJsonUserInfo--json parse fail,error =" << errors.c_str());
    return;
  }
  for (const auto& module : root) {
    // isObject has to come first: isMember throws on a value such as a number or a string, and no
    // handler here would catch it.
    if (!module.isObject() || !module.isMember("ModuleName")) continue;
    const Json::Value& name = module["ModuleName"];
    if (!name.isString()) {
      RT_LOG_ERROR(kTbConfLogTag << "CParseJson::ParseJsonUserInfo() - ModuleName type invalid:" << static_cast<int>(name.type()));
      continue;
    }
    if (name.asString().empty()) continue;

    TbConfPermission entry;
    std::string valueText;
    bool integer = false;
    if (module.isMember("value")) {
      const Json::Value& value = module["value"];
      if (value.isInt()) {
        entry.param1 = value.asInt();
        integer = true;
      } else if (value.isString()) {
        valueText = value.asString();
      } else {
        RT_LOG_INFO(kTbConfLogTag << "CParseJson::ParseJsonUserInfo() - value type invalid:" << static_cast<int>(value.type()));
      }
    }
    // A missing value, or one of another type, leaves the text empty and so counts as 0.
    if (!integer) entry.param1 = ParamOfText(valueText);
    if (module.isMember("display")) {
      const Json::Value& display = module["display"];
      if (display.isBool()) {
        entry.display = display.asBool();
      } else {
        RT_LOG_INFO(kTbConfLogTag << "CParseJson::ParseJsonUserInfo() - display type invalid:" << static_cast<int>(display.type()));
      }
    }

    uint32_t displayBit = 0;
    // The condition sees the parameter as it was sent. AdjustGranted runs only afterwards, since
    // it may replace the very -1 or 0 that the condition looks for.
    if (const Module* known = ModuleNamed(name.asString()); known && Holds(known->condition, entry.param1)) {
      entry.module_bit = known->bit;
      displayBit = known->displayBit;
      AdjustGranted(name.asString(), valueText, entry);
    }
    aCfg.AddPermissionEntry(entry, displayBit);
  }
}
