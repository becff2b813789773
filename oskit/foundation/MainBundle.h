#pragma once

#include <json/value.h>

#include <optional>
#include <string>

namespace oskit {

// The app's main bundle: its information dictionary ("CFBundleIdentifier",
// "CFBundleShortVersionString" ...), which the app's executable carries and installs at start.
// Read on the main thread.
class MainBundle {
public:
    static const Json::Value& infoDictionary();
    static void setInfoDictionary(Json::Value info);
    // A text entry; absent when the entry is missing or not a text.
    static std::optional<std::string> stringForInfoDictionaryKey(const std::string& key);
};

}  // namespace oskit
