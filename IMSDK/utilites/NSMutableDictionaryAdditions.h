#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// Safe writes into a dictionary. A target that is not a dictionary (or null, which becomes an
// empty one) is left alone.
class NSMutableDictionaryAdditions {
public:
    // Stores the value, or removes the key when the value is absent.
    static void safeSetObject_forKey(Json::Value& dictionary, const std::optional<Json::Value>& value, const std::string& key);
    // Stores the decimal text of the number.
    static void setIntValue_forKey(Json::Value& dictionary, int32_t value, const std::string& key);
    static void setDoubleValue_forKey(Json::Value& dictionary, double value, const std::string& key);
    // Stores the value, or the null value when it is absent.
    static void safeNilSetObject_forKey(Json::Value& dictionary, const std::optional<Json::Value>& value, const std::string& key);
};
