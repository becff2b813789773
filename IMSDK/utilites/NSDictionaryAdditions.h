#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// Safe reads from a dictionary of outside origin (JSON objects from the web server): a missing
// key, the null value and a value that is not a dictionary at all read as absent.
class NSDictionaryAdditions {
public:
    static std::optional<Json::Value> safeObjectForKey(const Json::Value& dictionary, const std::string& key);
    // A number gives its value; a text the integer it begins with (blanks and a sign allowed,
    // saturating); 0 when absent or unreadable.
    static int32_t intValueForKey(const Json::Value& dictionary, const std::string& key);
    static bool boolValueForKey(const Json::Value& dictionary, const std::string& key);
    static double doubleValueForKey(const Json::Value& dictionary, const std::string& key);
};
