#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads the user-detail document a client sends with a change of its details: a root "u"
// holding one "i" item per field, the field's key in the attribute "s1" and its value as the
// item's text or CDATA. It comes from the client, so it is bounded: a document too long, with
// too many items, a value too long, any other element or not well formed is refused whole.
class UserDetailDocument {
public:
    using Items = std::vector<std::pair<std::string, std::string>>;  // key and value, in document order

    static constexpr std::size_t LONGEST_DOCUMENT = 16 * 1024;
    static constexpr std::size_t MOST_ITEMS = 32;
    static constexpr std::size_t LONGEST_VALUE = 1024;

    // The items; none when the document is refused.
    static std::optional<Items> read(std::string_view document);
};
