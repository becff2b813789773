/*
 * Finds where JSON values start and end as offsets into one text, by recursive descent and without
 * building trees. root() checks the whole document and gives its span; the two walks then take
 * such spans, turn them back into offsets and hand each item's span to the visitor. A span passed
 * in must therefore point into this scanner's own text. The walks rely on the syntax check root()
 * makes, so it comes first. Array ends found on the way are kept and shared by later walks.
 */
#include "IMSDK/manager/XJJsonScanner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "oskit/foundation/JsonText.h"

namespace {

// The platform reader's nesting limit: a value nested this deep is refused.
constexpr int MAX_DEPTH = 256;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(std::string_view digits)
{
    unsigned value = 0;
    // The digits must have passed isHex. Setting bit 0x20 folds capitals to small letters, so 'A'
    // and 'a' both give 10; "00E9" gives 14 * 16 + 9 = 233.
    for (char c : digits)
        value = value * 16 + static_cast<unsigned>(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return value;
}

} // namespace

std::optional<std::string_view> XJJsonScanner::root()
{
    const std::size_t start = skipSpace(text_.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK ? BYTE_ORDER_MARK.size() : 0);
    const auto end = valueEnd(start, 0);
    if (!end)
        return std::nullopt;
    // Like the reader, a NUL byte ends the text.
    const std::size_t after = skipSpace(*end);
    if (after < text_.size() && text_[after] != '\0')
        return std::nullopt;
    return span(start, *end);
}

bool XJJsonScanner::forEachMember(std::string_view object, const MemberVisit& visit)
{
    if (!isObject(object))
        return false;
    // The distance between the two data pointers is the span's offset; it means something only for
    // a view of text_.
    return forEachItem(static_cast<std::size_t>(object.data() - text_.data()),
                       [&](std::size_t keyStart, std::size_t keyEnd, std::size_t valueStart, std::size_t valueEnd) {
                           return visit(keyAt(keyStart, keyEnd), span(valueStart, valueEnd));
                       });
}

bool XJJsonScanner::forEachElement(std::string_view array, const ElementVisit& visit)
{
    if (!isArray(array))
        return false;
    return forEachItem(static_cast<std::size_t>(array.data() - text_.data()),
                       [&](std::size_t, std::size_t, std::size_t valueStart, std::size_t valueEnd) {
                           return visit(span(valueStart, valueEnd));
                       });
}

std::optional<Json::Value> XJJsonScanner::read(std::string_view value)
{
    return oskit::JsonText::parse(value);
}

std::optional<std::size_t> XJJsonScanner::valueEnd(std::size_t at, int depth)
{
    // The root is at depth 0 and each container adds one, so 256 nested empty arrays pass, while a
    // number inside the innermost would be at depth 256 and is refused.
    if (at >= text_.size() || depth >= MAX_DEPTH)
        return std::nullopt;
    switch (text_[at]) {
    case '{':
    case '[': return containerEnd(at, depth);
    case '"': return stringEnd(at);
    case 't':
    case 'f':
    case 'n': return literalEnd(at);
    default: return numberEnd(at);
    }
}

// Members or elements separated by commas, a trailing comma allowed after the last one.
std::optional<std::size_t> XJJsonScanner::containerEnd(std::size_t at, int depth)
{
    const bool array = text_[at] == '[';
    // Without this, each walk down one more level would scan the same nested arrays again. Objects
    // are not recorded, but scanning one still jumps over the arrays inside it.
    if (array)
        if (const auto known = arrayEnds_.find(at); known != arrayEnds_.end())
            return known->second;
    const char close = array ? ']' : '}';
    std::size_t next = skipSpace(at + 1);
    for (;;) {
        // Where an item may start: after the opening or after a comma.
        if (next < text_.size() && text_[next] == close) {
            // Recorded only once the closing bracket is reached, so a malformed array never gets
            // an entry.
            if (array)
                arrayEnds_.emplace(at, next + 1);
            return next + 1;
        }
        if (!array) {
            if (next >= text_.size() || text_[next] != '"')
                return std::nullopt;
            const auto keyEnd = stringEnd(next);
            if (!keyEnd)
                return std::nullopt;
            next = skipSpace(*keyEnd);
            if (next >= text_.size() || text_[next] != ':')
                return std::nullopt;
            next = skipSpace(next + 1);
        }
        const auto end = valueEnd(next, depth + 1);
        if (!end)
            return std::nullopt;
        next = skipSpace(*end);
        // Goes back to the top, where the close is handled and recorded in one place. In "[1,]"
        // the comma branch leads there as well; "[,]" fails because a comma starts no value.
        if (next < text_.size() && text_[next] == close)
            continue;
        if (next >= text_.size() || text_[next] != ',')
            return std::nullopt;
        next = skipSpace(next + 1);
    }
}

// Any byte but the closing quote, escapes as the reader decodes them: a first half of a
// surrogate pair must be followed by an escaped second half.
std::optional<std::size_t> XJJsonScanner::stringEnd(std::size_t at) const
{
    std::size_t next = at + 1;
    while (next < text_.size()) {
        const char c = text_[next];
        if (c == '"')
            return next + 1;
        if (c != '\\') {
            ++next;
            continue;
        }
        if (next + 1 >= text_.size())
            return std::nullopt;
        const char escaped = text_[next + 1];
        if (escaped != 'u') {
            if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos)
                return std::nullopt;
            // Steps over both bytes, so an escaped quote does not end the text and the second of
            // two backslashes does not start an escape.
            next += 2;
            continue;
        }
        const auto hexAt = [&](std::size_t from) {
            return from + 4 <= text_.size() && isHex(text_[from]) && isHex(text_[from + 1]) && isHex(text_[from + 2]) &&
                   isHex(text_[from + 3]);
        };
        if (!hexAt(next + 2))
            return std::nullopt;
        const unsigned unit = hexValue(text_.substr(next + 2, 4));
        next += 6;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (next + 6 > text_.size() || text_[next] != '\\' || text_[next + 1] != 'u' || !hexAt(next + 2))
                return std::nullopt;
            next += 6;
        }
    }
    return std::nullopt;
}

// The reader's number: a sign, digits, a fraction and an exponent, each part optional, read
// as an integer when it is a minus and digits alone and as a double otherwise.
std::optional<std::size_t> XJJsonScanner::numberEnd(std::size_t at) const
{
    const char first = text_[at];
    if (first != '-' && first != '+' && !isDigit(first))
        return std::nullopt;
    std::size_t next = at + 1;
    const auto digits = [&] {
        while (next < text_.size() && isDigit(text_[next]))
            ++next;
    };
    digits();
    bool plainInteger = first != '+';
    if (next < text_.size() && text_[next] == '.') {
        ++next;
        digits();
        plainInteger = false;
    }
    if (next < text_.size() && (text_[next] == 'e' || text_[next] == 'E')) {
        ++next;
        if (next < text_.size() && (text_[next] == '+' || text_[next] == '-'))
            ++next;
        digits();
        plainInteger = false;
    }
    // Digits alone need no conversion to find their end, and their size is not checked here.
    if (plainInteger)
        return next;
    // strtod needs a terminating NUL, which a view into the document does not have.
    const std::string number(text_.substr(at, next - at));
    char* parsed = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // count against this number.
    errno = 0;
    const double value = std::strtod(number.c_str(), &parsed);
    // Like the reader, a number beyond a double's range is refused.
    if (parsed != number.c_str() + number.size() || (errno == ERANGE && std::isinf(value)))
        return std::nullopt;
    return next;
}

std::optional<std::size_t> XJJsonScanner::literalEnd(std::size_t at) const
{
    // What follows the word is left to the caller: in "[nullx]" the container finds 'x' where a
    // comma or bracket must be.
    for (std::string_view literal : {"true", "false", "null"})
        if (text_.substr(at, literal.size()) == literal)
            return at + literal.size();
    return std::nullopt;
}

std::size_t XJJsonScanner::skipSpace(std::size_t at) const
{
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '\r' || text_[at] == '\n'))
        ++at;
    return at;
}

std::string XJJsonScanner::keyAt(std::size_t at, std::size_t end) const
{
    const std::string_view quoted = span(at, end);
    // A key without escapes is copied straight from between its quotes; only one with a backslash
    // needs the reader to decode it.
    if (quoted.find('\\') == std::string_view::npos)
        return std::string(quoted.substr(1, quoted.size() - 2));
    const auto key = read(quoted);
    return key && key->isString() ? key->asString() : std::string();
}

bool XJJsonScanner::forEachItem(std::size_t at,
                                const std::function<bool(std::size_t, std::size_t, std::size_t, std::size_t)>& visit)
{
    const bool array = text_[at] == '[';
    const char close = array ? ']' : '}';
    std::size_t next = skipSpace(at + 1);
    while (next < text_.size() && text_[next] != close) {
        std::size_t keyStart = next;
        std::size_t keyEnd = next;
        if (!array) {
            const auto end = stringEnd(next);
            if (!end)
                return false;
            keyEnd = *end;
            // In {"a" : 1} the key ends at 4, the colon is at 5 and the value starts at 7. The
            // colon itself is not tested again.
            next = skipSpace(skipSpace(keyEnd) + 1);  // past the colon
        }
        // The value's end is found before the visit, so the visitor gets a complete value. Depth
        // restarts at 0 here, counted from this item and not from the root.
        const auto end = valueEnd(next, 0);
        if (!end || !visit(keyStart, keyEnd, next, *end))
            return false;
        next = skipSpace(*end);
        if (next < text_.size() && text_[next] == ',')
            next = skipSpace(next + 1);
    }
    // True when the walk stopped at the closing bracket, which includes an empty container with no
    // visits; false when the text ran out first.
    return next < text_.size();
}
