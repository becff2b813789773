/*
 * Converts optional command parameters to the types the commands need, so callers need not test
 * for absence first. For numbers and flags an absent text counts as empty, while lowercase keeps
 * it absent.
 */
#include "IMSDK/command/XJCommandText.h"

#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"

std::optional<std::string> XJCommandText::lowercase(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return oskit::TextCase::lowercase(*text);
}

int64_t XJCommandText::intValue(const std::optional<std::string>& text) {
    return oskit::NumberText::intValue(text.value_or(""));
}

int64_t XJCommandText::longValue(const std::optional<std::string>& text) {
    return oskit::NumberText::longLongValue(text.value_or(""));
}

bool XJCommandText::boolValue(const std::optional<std::string>& text) {
    return oskit::NumberText::boolValue(text.value_or(""));
}

// Absent and empty are treated alike here.
bool XJCommandText::isEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

// Absent text gives no pieces at all; empty text is still passed to the splitter.
std::vector<std::string> XJCommandText::split(const std::optional<std::string>& text, std::string_view separator) {
    if (!text) {
        return {};
    }
    return oskit::TextPieces::split(*text, separator);
}

// Lower-cases before splitting, so a separator with capital letters would not match. Empty pieces
// are dropped: "A1,,B2" split at "," gives "a1" and "b2".
std::vector<std::string> XJCommandText::lowercaseIDs(const std::optional<std::string>& text,
                                                     std::string_view separator) {
    std::vector<std::string> ids;
    for (std::string& piece : split(lowercase(text), separator)) {
        if (!piece.empty()) {
            ids.push_back(std::move(piece));
        }
    }
    return ids;
}
