/*
 * Cuts a text at each separator and puts pieces together again, keeping empty ones.
 */
#include "oskit/foundation/TextPieces.h"

namespace oskit {

std::vector<std::string> TextPieces::split(std::string_view text, std::string_view separator) {
    // An empty separator would be found at every position without moving the start, and the loop
    // would not end.
    if (separator.empty()) {
        return {std::string(text)};
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest is empty when the text ends with the separator.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string TextPieces::join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text.append(separator);
        }
        text.append(pieces[i]);
    }
    return text;
}

}  // namespace oskit
