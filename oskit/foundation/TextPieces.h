#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oskit {

// Splitting and joining texts at a separator. Empty pieces are kept: "a;;b" splits into
// "a", "", "b", and joining those pieces with ";" gives the text back.
class TextPieces {
public:
    // The pieces between occurrences of `separator`; a text without it (or an empty
    // separator) is one piece, the empty text included.
    static std::vector<std::string> split(std::string_view text, std::string_view separator);

    static std::string join(const std::vector<std::string>& pieces, std::string_view separator);
};

}  // namespace oskit
