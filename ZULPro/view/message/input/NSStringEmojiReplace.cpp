/*
 * Replaces emoticon codes by names and names by codes in one pass, using two hash maps built from
 * one fixed table at first use. Unknown candidates are left as they are and the search goes on
 * just behind their first character. The preview replacement works from a separate list of names,
 * read from the keyboard map when first needed and kept under a mutex until it is reset.
 */
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/PropertyListReader.h"

namespace {

using Emoticon = NSStringEmojiReplace::Emoticon;

// The rows are views of string literals, which live as long as the program, so the maps and
// callers can hold the views without copying. A new row must keep the rule that no code begins
// another and no name lies inside another.
const std::vector<Emoticon> kEmoticons = {
    {"/:wx", "[微笑]"}, {"/:dx", "[大笑]"}, {"/:ka", "[可爱]"}, {"/:tp", "[调皮]"},
    {"/:cy", "[呲牙]"}, {"/:hx", "[坏笑]"}, {"/:pz", "[撇嘴]"}, {"/:bx", "[不屑]"},
    {"/:sq", "[生气]"}, {"/:fn", "[愤怒]"}, {"/:wq", "[委屈]"}, {"/:ng", "[难过]"},
    {"/:lb", "[泪飚]"}, {"/:tk", "[痛哭]"}, {"/:jiong", "[囧]"}, {"/:sm", "[神马]"},
    {"/:tu", "[吐]"}, {"/:heix", "[黑线]"}, {"/:han", "[汗]"}, {"/:kh", "[狂汗]"},
    {"/:hj", "[滑稽]"}, {"/:yx", "[晕眩]"}, {"/:kb", "[抠鼻]"}, {"/:ot", "[呕吐]"},
    {"/:bk", "[扮酷]"}, {"/:zj", "[再见]"}, {"/:xu", "[嘘]"}, {"/:kl", "[可怜]"},
    {"/:yw", "[疑问]"}, {"/:sj", "[睡觉]"}, {"/:se", "[色]"}, {"/:tq", "[叹气]"},
    {"/:aw", "[安慰]"}, {"/:sb", "[生病]"}, {"/:bz", "[闭嘴]"}, {"/:tx", "[偷笑]"},
    {"/:fh", "[发火]"}, {"/:dm", "[大骂]"}, {"/:kx", "[苦笑]"}, {"/:lt", "[脸疼]"},
    {"/:kun", "[困]"}, {"/:shuai", "[衰]"}, {"/:ax", "[爱心]"}, {"/:xs", "[心碎]"},
    {"/:hua", "[花]"}, {"/:dg", "[蛋糕]"}, {"/:lw", "[礼物]"}, {"/:ch", "[彩虹]"},
    {"/:yew", "[夜晚]"}, {"/:ty", "[太阳]"}, {"/:kf", "[咖啡]"}, {"/:ws", "[握手]"},
    {"/:qiang", "[强]"}, {"/:ruo", "[弱]"}, {"/:sl", "[胜利]"}, {"/:ok", "[OK]"},
    {"/:rmb", "[人民币]"}, {"/:yy", "[音乐]"},
};

// Codes and names are found by what follows their first two bytes ("/:" or "["), so one pass
// over the text replaces what the table's row-by-row replacement would: occurrences of two
// rows can never overlap, and no replacement forms a new occurrence.
struct Lookup {
    std::unordered_map<std::string_view, std::string_view> nameOfCode;
    std::unordered_map<std::string_view, std::string_view> codeOfName;
    // Lengths are in bytes, as the searches run over UTF-8: "/:qiang" is 7, and "[人民币]" is 2 + 3 ×
    // 3 = 11. They bound how far a candidate can reach.
    std::size_t longestCode = 0;
    std::size_t longestName = 0;

    Lookup()
    {
        for (const Emoticon& emoticon : kEmoticons) {
            nameOfCode.emplace(emoticon.code, emoticon.name);
            codeOfName.emplace(emoticon.name, emoticon.code);
            longestCode = std::max(longestCode, emoticon.code.size());
            longestName = std::max(longestName, emoticon.name.size());
        }
    }
};

const Lookup& lookup()
{
    // A local static is built once even when several threads arrive together, and it is read-only
    // afterwards, so the conversions need no lock.
    static const Lookup table;
    return table;
}

// A plain range test does not depend on the locale, and the bytes of a multi-byte UTF-8 character
// fall outside it.
bool isLowerLatin(char c) { return c >= 'a' && c <= 'z'; }

// Codes: "/:" then lower-case letters; the code is the longest table entry that the letters
// start with (no code begins another, so at most one matches).
std::string replaceCodes(const std::string& text)
{
    const Lookup& table = lookup();
    std::string result;
    std::size_t copied = 0;
    std::size_t at = text.find("/:");
    while (at != std::string::npos) {
        std::size_t end = at + 2;
        while (end < text.size() && end - at < table.longestCode && isLowerLatin(text[end])) ++end;
        std::size_t matched = 0;
        std::string_view name;
        // Tries the longest run of letters first and shortens it by one. "/:wxabc" is tried at 7,
        // 6 and 5 bytes and matches "/:wx" at 4; "abc" stays as text. A bare "/:" is not looked
        // up.
        for (std::size_t length = end - at; length > 2 && matched == 0; --length) {
            auto found = table.nameOfCode.find(std::string_view(text).substr(at, length));
            if (found != table.nameOfCode.end()) {
                matched = length;
                name = found->second;
            }
        }
        if (matched == 0) {
            // The copy position stays where it was, so the passed-over text goes out with the next
            // match or with the tail.
            at = text.find("/:", at + 1);
            continue;
        }
        if (result.empty()) result.reserve(text.size() + 16);
        result.append(text, copied, at - copied);
        result.append(name);
        copied = at + matched;
        at = text.find("/:", copied);
    }
    // A match moves the copy position past at least one whole code, so zero means that nothing was
    // replaced.
    if (copied == 0) return text;
    result.append(text, copied, std::string::npos);
    return result;
}

// Names: "[" up to the next "]" within the longest name.
std::string replaceNames(const std::string& text)
{
    const Lookup& table = lookup();
    std::string result;
    std::size_t copied = 0;
    std::size_t at = text.find('[');
    while (at != std::string::npos) {
        std::size_t close = text.find(']', at + 1);
        // Without a closing bracket ahead, no later "[" can form a name either.
        if (close == std::string::npos) break;
        std::size_t length = close - at + 1;
        // Candidates longer than the longest name are refused without hashing them, which matters
        // when the next "]" is far away.
        auto found = length <= table.longestName ? table.codeOfName.find(std::string_view(text).substr(at, length))
                                                 : table.codeOfName.end();
        if (found == table.codeOfName.end()) {
            // Goes on at the next "[" rather than behind the "]", because a name may start inside
            // the failed candidate: "[[微笑]" fails at 0, matches at 1 and gives "[/:wx".
            at = text.find('[', at + 1);
            continue;
        }
        if (result.empty()) result.reserve(text.size());
        result.append(text, copied, at - copied);
        result.append(found->second);
        copied = close + 1;
        at = text.find('[', copied);
    }
    if (copied == 0) return text;
    result.append(text, copied, std::string::npos);
    return result;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with)
{
    // An empty search string is found at any position, so the loop below would not end.
    if (what.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // string is not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::mutex faceMapMutex;
// Absent means not loaded yet; an empty list means the map was read and held no usable names. Both
// variables are used under the mutex.
std::optional<std::vector<std::string>> faceMapNames;

std::optional<std::vector<std::string>> readFaceMapNames()
{
    // A missing or unreadable map gives an absent result rather than an empty list, which is what
    // makes the next call try again.
    std::ifstream file(oskit::AppFolders::resources() / NSStringEmojiReplace::FACE_MAP_RESOURCE, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string document((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto map = oskit::PropertyListReader::read(document);
    if (!map || !map->isObject()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& value : *map) {
        // The names are the values of the map, not its keys; values that are not strings or are
        // empty are dropped.
        if (value.isString() && !value.asString().empty()) names.push_back(value.asString());
    }
    return names;
}

}  // namespace

const std::vector<Emoticon>& NSStringEmojiReplace::emoticons() { return kEmoticons; }

std::optional<std::string> NSStringEmojiReplace::faceReplace(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    return replaceCodes(*text);
}

std::optional<std::string> NSStringEmojiReplace::faceContent(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    return replaceNames(*text);
}

std::optional<std::string> NSStringEmojiReplace::faceSubjectReplace(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    std::vector<std::string> names;
    {
        std::lock_guard lock(faceMapMutex);
        if (!faceMapNames) faceMapNames = readFaceMapNames();
        if (!faceMapNames) return text;
        // Copies the list so that the replacements run outside the lock and a reset on another
        // thread cannot change it meanwhile.
        names = *faceMapNames;
    }
    std::string result = *text;
    const std::string placeholder = oskit::Localization::localizedString("[Emoticon]");
    // The names are applied one after another, each to the result of the one before.
    for (const std::string& name : names) replaceAll(result, name, placeholder);
    return result;
}

// The returned view points at the fixed table, not at the argument, so it stays valid after the
// name is gone.
std::optional<std::string_view> NSStringEmojiReplace::codeOfName(std::string_view name)
{
    const auto& table = lookup().codeOfName;
    auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

void NSStringEmojiReplace::resetFaceMap()
{
    std::lock_guard lock(faceMapMutex);
    faceMapNames.reset();
}
