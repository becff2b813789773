/*
 * Reads typed values from a JSON object. The three number and boolean readers go through
 * safeObjectForKey first and then branch on the JSON type: text is parsed, booleans and numbers
 * are converted, and arrays or nested objects end as zero or false.
 */
#include "IMSDK/utilites/NSDictionaryAdditions.h"

#include "oskit/foundation/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int32_t clampToInt32(double value) {
    // NaN has to leave first: clamping would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // Limits the value before the cast, since an out-of-range cast is undefined too: -3.9 gives
    // -3, and 3e9 gives 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(value), lowest, highest));
}

}  // namespace

std::optional<Json::Value> NSDictionaryAdditions::safeObjectForKey(const Json::Value& dictionary, const std::string& key) {
    // JsonCpp's find accepts only objects and null, so other types must be turned away before it.
    if (!dictionary.isObject()) {
        return std::nullopt;
    }
    const Json::Value* value = dictionary.find(key.data(), key.data() + key.size());
    if (value == nullptr || value->isNull()) {
        return std::nullopt;
    }
    return *value;
}

int32_t NSDictionaryAdditions::intValueForKey(const Json::Value& dictionary, const std::string& key) {
    const auto value = safeObjectForKey(dictionary, key);
    if (!value) {
        return 0;
    }
    if (value->isString()) {
        return oskit::NumberText::intValue(value->asString());
    }
    if (value->isBool()) {
        return value->asBool() ? 1 : 0;
    }
    if (value->isNumeric()) {
        return clampToInt32(value->asDouble());
    }
    return 0;
}

bool NSDictionaryAdditions::boolValueForKey(const Json::Value& dictionary, const std::string& key) {
    const auto value = safeObjectForKey(dictionary, key);
    if (!value) {
        return false;
    }
    if (value->isString()) {
        return oskit::NumberText::boolValue(value->asString());
    }
    if (value->isBool() || value->isNumeric()) {
        // Compares without truncating: 0.5 is true here, while intValueForKey reads it as 0.
        return value->asDouble() != 0.0;
    }
    return false;
}

double NSDictionaryAdditions::doubleValueForKey(const Json::Value& dictionary, const std::string& key) {
    const auto value = safeObjectForKey(dictionary, key);
    if (!value) {
        return 0.0;
    }
    if (value->isString()) {
        return oskit::NumberText::doubleValue(value->asString());
    }
    if (value->isBool() || value->isNumeric()) {
        return value->asDouble();
    }
    return 0.0;
}
