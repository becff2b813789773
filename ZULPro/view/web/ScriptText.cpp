/*
 * Prepares texts for scripts: one method turns a text into a quoted literal, the other tells
 * whether a name can be called as it stands.
 */
#include "ZULPro/view/web/ScriptText.h"

#include <json/json.h>

#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/TextPieces.h"

namespace {

std::string scriptReplaced(const std::string& text, const std::string& from, const std::string& to)
{
    // Cutting at the matches and joining with the new text is a single pass, so inserted text is
    // not searched again.
    return oskit::TextPieces::join(oskit::TextPieces::split(text, from), to);
}

}  // namespace

std::string ScriptText::literal(const std::string& text)
{
    std::string quoted = oskit::JsonText::write(Json::Value(text));
    // JSON allows what a script literal does not (the two line separators), and a page's parser
    // ends a script element at "</".
    quoted = scriptReplaced(quoted, "\xE2\x80\xA8", "\\u2028");
    quoted = scriptReplaced(quoted, "\xE2\x80\xA9", "\\u2029");
    // In a script string "\/" reads as "/", so the text keeps its value.
    return scriptReplaced(quoted, "</", "<\\/");
}

bool ScriptText::isFunctionName(const std::string& name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    // True where a dotted part begins: "a..b" fails at its second dot and "a.1b" at the digit.
    bool partStart = true;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
            continue;
        }
        if (!letter && !(digit && !partStart)) return false;
        partStart = false;
    }
    return true;
}
