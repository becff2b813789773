#pragma once

#include <json/value.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

namespace oskit {

// Reads a small XML document (an application card, an announcement body) into a dictionary
// keyed by the names of the root element's child elements:
//  - an element with neither attributes nor child elements gives its text ("" when empty;
//    CDATA counts as text);
//  - any other element gives a dictionary of its children the same way, its attributes under
//    "@" + name, and its text under "#text" when it is not just blanks;
//  - a name that repeats among siblings gives a list of the values in document order.
// The root's name is not kept. Absent when the text is not a well-formed document, or when its
// elements nest deeper than `maxDepth` (the root is depth 1).
class XmlDictionaryReader {
public:
    static std::optional<Json::Value> read(std::string_view document,
                                           std::size_t maxDepth = std::numeric_limits<std::size_t>::max());
};

}  // namespace oskit
