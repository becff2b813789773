/*
 * Keeps the information dictionary in one function-local static that stays a JSON object:
 * installing anything else leaves an empty one.
 */
#include "oskit/foundation/MainBundle.h"

namespace oskit {

namespace {

Json::Value& info()
{
    static Json::Value dictionary(Json::objectValue);
    return dictionary;
}

}  // namespace

const Json::Value& MainBundle::infoDictionary()
{
    return info();
}

void MainBundle::setInfoDictionary(Json::Value dictionary)
{
    info() = dictionary.isObject() ? std::move(dictionary) : Json::Value(Json::objectValue);
}

std::optional<std::string> MainBundle::stringForInfoDictionaryKey(const std::string& key)
{
    // The const reference selects the lookup that yields null for a missing key instead of
    // inserting it.
    const Json::Value& dictionary = info();
    const Json::Value& entry = dictionary[key];
    if (!entry.isString()) return std::nullopt;
    return entry.asString();
}

}  // namespace oskit
