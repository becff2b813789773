/*
 * Picks single text values out of the type-erased dictionary of a login notification, treating a
 * missing or differently typed value as absent instead of throwing.
 */
#include "ZULPro/view/login/LoginNotice.h"

#include <map>

#include "oskit/foundation/NumberText.h"

namespace {
std::optional<std::string> textOf(const std::any& details, const std::string& key)
{
    // The pointer form of any_cast gives null on a type mismatch, where the reference form would
    // throw.
    const auto* dict = std::any_cast<std::map<std::string, std::any>>(&details);
    if (!dict) return std::nullopt;
    const auto found = dict->find(key);
    if (found == dict->end()) return std::nullopt;
    if (const auto* text = std::any_cast<std::string>(&found->second)) return *text;
    return std::nullopt;
}
} // namespace

std::int64_t LoginNotice::errorCode(const std::any& details)
{
    // A code stored as a number rather than as text also reads as 0.
    const auto code = textOf(details, "IMSDK_ERRORCODE");
    return code ? oskit::NumberText::longLongValue(*code) : 0;
}

std::optional<std::string> LoginNotice::mobile(const std::any& details)
{
    return textOf(details, "IMSDK_MOBILE");
}
