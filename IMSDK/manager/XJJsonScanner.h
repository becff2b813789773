#pragma once

#include <json/value.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Walks a JSON document where it stands, without building its tree: a reply too large to hold
// as one tree is read member by member, and only the small values are read as trees. It accepts
// what the platform's JSON reader accepts (the reader's leniencies included: trailing commas, a
// leading byte-order mark, raw control characters in texts) within the same nesting limit.
class XJJsonScanner {
public:
    // The text must outlive the scanner; values are spans of it.
    explicit XJJsonScanner(std::string_view document) : text_(document) {}

    // The document's one value, or absent when the text is not well-formed JSON.
    std::optional<std::string_view> root();

    static bool isObject(std::string_view value) { return !value.empty() && value.front() == '{'; }
    static bool isArray(std::string_view value) { return !value.empty() && value.front() == '['; }

    // Each member of an object of the document in order, until the visit returns false; false
    // when the span is not an object or the visit stopped the walk.
    using MemberVisit = std::function<bool(const std::string& key, std::string_view value)>;
    bool forEachMember(std::string_view object, const MemberVisit& visit);
    // Each element of an array of the document in order, likewise.
    using ElementVisit = std::function<bool(std::string_view element)>;
    bool forEachElement(std::string_view array, const ElementVisit& visit);

    // One value read as a tree by the platform's reader; absent when it refuses it.
    static std::optional<Json::Value> read(std::string_view value);

private:
    // Each returns the offset just past what starts at `at`, or absent when it is malformed.
    std::optional<std::size_t> valueEnd(std::size_t at, int depth);
    std::optional<std::size_t> containerEnd(std::size_t at, int depth);
    std::optional<std::size_t> stringEnd(std::size_t at) const;
    std::optional<std::size_t> numberEnd(std::size_t at) const;
    std::optional<std::size_t> literalEnd(std::size_t at) const;
    std::size_t skipSpace(std::size_t at) const;
    std::string keyAt(std::size_t at, std::size_t end) const;
    std::string_view span(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
    // Walks the members (or elements) of the container at `at`: visit(key start, key end, value
    // start, value end), the key empty for an array.
    bool forEachItem(std::size_t at, const std::function<bool(std::size_t, std::size_t, std::size_t, std::size_t)>& visit);

    std::string_view text_;
    // Where each array already walked ends, by where it starts: the nested arrays of a large
    // document are skipped in one step when their containers are walked again.
    std::unordered_map<std::size_t, std::size_t> arrayEnds_;
};
