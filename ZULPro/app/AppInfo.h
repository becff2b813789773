#pragma once
// The app's information dictionary as the build states it: its identifier, display name, the
// version users see ("CFBundleShortVersionString"), the build's number ("CFBundleVersion") and the
// bundle picture of its icon ("CFBundleIconFile"). The executable installs it into the main bundle
// at start, before anything reads it.

#include <json/value.h>

class AppInfo {
public:
    static Json::Value dictionary();
    static void install();
};
