// Texts of codes, text measurement and small text conveniences.
#include <sys/utsname.h>

#include <cinttypes>
#include <cstring>
#include <map>
#include <memory>

#include <unicode/regex.h>

#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/NSStringDrawing.h"

using oskit::L;

namespace {

// Built on the first call and shared afterwards; the initialisation of a local static runs once
// even with several threads.
const std::map<std::string, std::string>& modelNames()
{
    static const std::map<std::string, std::string> names = [] {
        // Identifiers of one model are separated by blanks.
        const std::pair<const char*, const char*> rows[] = {
            {"iPhone1,1", "iPhone 2G"},
            {"iPhone1,2", "iPhone 3G"},
            {"iPhone2,1", "iPhone 3GS"},
            {"iPhone3,1 iPhone3,2 iPhone3,3", "iPhone 4"},
            {"iPhone4,1", "iPhone 4S"},
            {"iPhone5,1 iPhone5,2", "iPhone 5"},
            {"iPhone5,3 iPhone5,4", "iPhone 5c"},
            {"iPhone6,1 iPhone6,2", "iPhone 5s"},
            {"iPhone7,1", "iPhone 6 Plus"},
            {"iPhone7,2", "iPhone 6"},
            {"iPhone8,1", "iPhone 6s"},
            {"iPhone8,2", "iPhone 6s Plus"},
            {"iPhone8,4", "iPhone SE"},
            {"iPhone9,1", "iPhone 7"},
            {"iPhone9,2", "iPhone 7 Plus"},
            {"iPhone10,1 iPhone10,4", "iPhone 8"},
            {"iPhone10,2 iPhone10,5", "iPhone 8 Plus"},
            {"iPhone10,3 iPhone10,6", "iPhone X"},
            {"iPod1,1", "iPod Touch 1G"},
            {"iPod2,1", "iPod Touch 2G"},
            {"iPod3,1", "iPod Touch 3G"},
            {"iPod4,1", "iPod Touch 4G"},
            {"iPod5,1", "iPod Touch 5G"},
            {"iPad1,1", "iPad 1G"},
            {"iPad2,1 iPad2,2 iPad2,3 iPad2,4", "iPad 2"},
            {"iPad2,5 iPad2,6 iPad2,7", "iPad Mini 1G"},
            {"iPad3,1 iPad3,2 iPad3,3", "iPad 3"},
            {"iPad3,4 iPad3,5 iPad3,6", "iPad 4"},
            {"iPad4,1 iPad4,2 iPad4,3", "iPad Air"},
            {"iPad4,4 iPad4,5 iPad4,6", "iPad Mini 2G"},
            {"iPad5,3 iPad5,4", "iPad Air 2"},
            {"iPad6,3 iPad6,4", "iPad Pro 9.7"},
            {"iPad6,7 iPad6,8", "iPad Pro 12.9"},
            {"i386 x86_64", "iPhone Simulator"},
        };
        std::map<std::string, std::string> table;
        for (const auto& [identifiers, name] : rows) {
            // Gives each identifier its own key: "iPhone5,1 iPhone5,2" becomes two entries, both
            // "iPhone 5". Since emplace keeps an existing key, an identifier listed in two rows
            // would keep the name of the first.
            for (const std::string& identifier : oskit::TextPieces::split(identifiers, " ")) table.emplace(identifier, name);
        }
        return table;
    }();
    return names;
}

}  // namespace

// Two negative codes have texts of their own; the others are looked up under a key made from the
// number, so a new code needs just an entry in the localised texts.
std::string ZODUtility::getErrorMsgByCode(std::int64_t code)
{
    if (code == -1) return L("Log in timeout");
    // The English text is itself the lookup key, so any change to its spelling here has to be made
    // in the localised texts too.
    if (code == -2) return L("Sever access failure. Check your network or try again later");
    const std::string key = "error_code_" + std::to_string(code);
    const std::string text = L(key);
    // A lookup that gives the key back counts as no text found. Code 77 without an entry for
    // "error_code_77" then shows the general message with 77 at its end.
    if (text == key) return L("unkowned error, error code:") + std::to_string(code);
    return text;
}

// An absent status reads as offline, while a text that is not among the keys, even an empty one,
// reads as unknown. The match is exact, so "01" is not "1".
std::string ZODUtility::getUseStatusDetail(const std::optional<std::string>& status)
{
    static const std::map<std::string, std::string> keys = {
        {"0", "Offline"}, {"1", "Online"},        {"2", "Away"},
        {"3", "Busy"},    {"4", "Auto away"},     {"5", "Don't disturb"},
    };
    if (!status) return L("Offline");
    const auto found = keys.find(*status);
    return L(found == keys.end() ? "Unkonw" : found->second);
}

oskit::ui::CGSize ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(const std::optional<std::string>& content,
                                                                            const oskit::ui::UIFont& font,
                                                                            oskit::ui::CGSize maxSize)
{
    using namespace oskit::ui;
    // Without text there is nothing to measure, so a fixed size keeps the label from collapsing.
    // It is returned whatever maxSize says.
    if (!content || content->empty()) return {20, 22};
    // The line fragment option makes the text wrap at the width of maxSize instead of being
    // measured as one line; the truncating option is for text that does not fit the height.
    constexpr unsigned options = NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading |
                                 NSStringDrawingTruncatesLastVisibleLine;
    return NSStringDrawing::boundingRectWithSize_options_attributes(*content, maxSize, options, font).size;
}

bool ZODUtility::checkEmailValidationWithAddress(const std::string& address)
{
    // No address is longer (RFC 5321); the bound keeps the pattern's backtracking short on any text.
    constexpr std::size_t longestAddress = 254;
    // Counts bytes, not characters, and comes before any work with the pattern.
    if (address.size() > longestAddress) return false;
    // Compiled once and kept for later calls. The pattern ends in a dot and two to four letters,
    // so it covers an ending like ".info" but not ".museum".
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UParseError where{};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), where, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    // If the pattern did not compile, every address is refused.
    if (!pattern) return false;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(icu::UnicodeString::fromUTF8(address), status));
    // The status is looked at twice because matches reports its own failure through it, and a
    // failed run must not count as a match.
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

// The list is in the user's order of preference, so its first entry is the current language.
// Absent when the list is missing or empty or does not start with a text.
std::optional<std::string> ZODUtility::currentLanguage()
{
    const auto languages = oskit::UserDefaults::standard()->arrayForKey("AppleLanguages");
    if (!languages || languages->empty() || !(*languages)[0].isString()) return std::nullopt;
    return (*languages)[0].asString();
}

std::string ZODUtility::iphoneType()
{
    struct utsname system {};
    if (::uname(&system) != 0) return {};
    // The machine field holds the hardware identifier, for example "iPhone10,4", which the table
    // turns into "iPhone 8". An identifier not in the table is returned as it is, so a newer
    // device still gives a usable text; a failed uname gives an empty one.
    const std::string machine = system.machine;
    const auto found = modelNames().find(machine);
    return found == modelNames().end() ? machine : found->second;
}

std::optional<std::string> ZODUtility::stringWithUTF8String(const char* bytes)
{
    // Must come first, as strlen is undefined for null. Other pointers have to lead to text that
    // ends in a zero byte.
    if (!bytes) return std::nullopt;
    return oskit::TextEncoding::utf8Text(std::string_view(bytes, std::strlen(bytes)));
}

// Numbers and booleans pass, so 0 and false count as values, and so does a text of blanks.
std::optional<Json::Value> ZODUtility::objectWithObject(const Json::Value& value)
{
    if (value.isNull()) return std::nullopt;
    if ((value.isArray() || value.isObject()) && value.empty()) return std::nullopt;
    if (value.isString() && value.asString().empty()) return std::nullopt;
    return value;
}
