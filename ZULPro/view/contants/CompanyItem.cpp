/*
 * Builds a CompanyItem from a JSON object, taking over text members only.
 */
#include "ZULPro/view/contants/CompanyItem.h"

namespace {
std::string textOf(const Json::Value& dict, const char* key)
{
    const Json::Value& value = dict[key];
    return value.isString() ? value.asString() : std::string();
}
}  // namespace

CompanyItem CompanyItem::itemWithDict(const Json::Value& dict)
{
    // JsonCpp's lookup by key fails on arrays, numbers and text, so those are turned away first.
    if (!dict.isObject()) return {};
    // Aggregate initialisation goes by position: this order must match the field order in the
    // struct.
    return {textOf(dict, "entname"), textOf(dict, "licenceCode"), textOf(dict, "orgCode"), textOf(dict, "taxCode")};
}
