/*
 * Writes values into a JSON object. Both number setters store text, not JSON numbers, and do so
 * through safeSetObject_forKey, whose check of the target covers them as well.
 */
#include "IMSDK/utilites/NSMutableDictionaryAdditions.h"

#include <charconv>

namespace {

bool writable(Json::Value& dictionary) {
    return dictionary.isObject() || dictionary.isNull();
}

}  // namespace

void NSMutableDictionaryAdditions::safeSetObject_forKey(Json::Value& dictionary, const std::optional<Json::Value>& value, const std::string& key) {
    if (!writable(dictionary)) {
        return;
    }
    if (value) {
        dictionary[key] = *value;
    } else if (dictionary.isObject()) {
        // Removal needs a real object; a null target has nothing to remove and stays null.
        dictionary.removeMember(key);
    }
}

void NSMutableDictionaryAdditions::setIntValue_forKey(Json::Value& dictionary, int32_t value, const std::string& key) {
    safeSetObject_forKey(dictionary, Json::Value(std::to_string(value)), key);
}

void NSMutableDictionaryAdditions::setDoubleValue_forKey(Json::Value& dictionary, double value, const std::string& key) {
    // Six decimals, as "%f" writes them, whatever the process locale.
    char text[400];
    // The longest finite double takes 317 characters here (sign, 309 digits, point, six decimals),
    // so 400 always suffice and the error code needs no check. 1.5 becomes "1.500000".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    safeSetObject_forKey(dictionary, Json::Value(std::string(text, result.ptr)), key);
}

void NSMutableDictionaryAdditions::safeNilSetObject_forKey(Json::Value& dictionary, const std::optional<Json::Value>& value, const std::string& key) {
    if (!writable(dictionary)) {
        return;
    }
    // The key exists afterwards in either case, unlike in safeSetObject_forKey.
    dictionary[key] = value ? *value : Json::Value(Json::nullValue);
}
