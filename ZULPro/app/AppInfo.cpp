#include "ZULPro/app/AppInfo.h"

#include "ZULPro/app/AppInfoValues.h"
#include "oskit/foundation/MainBundle.h"

namespace {

// The app shell's bundle picture of the icon.
constexpr const char* kIconFile = "AppIcon";

}  // namespace

Json::Value AppInfo::dictionary()
{
    Json::Value info(Json::objectValue);
    info["CFBundleIdentifier"] = app_info_values::kIdentifier;
    info["CFBundleDisplayName"] = app_info_values::kDisplayName;
    info["CFBundleShortVersionString"] = app_info_values::kShortVersion;
    info["CFBundleVersion"] = app_info_values::kBuildVersion;
    info["CFBundleIconFile"] = kIconFile;
    return info;
}

void AppInfo::install()
{
    oskit::MainBundle::setInfoDictionary(dictionary());
}
