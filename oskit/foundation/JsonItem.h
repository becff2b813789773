#pragma once

#include <json/value.h>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oskit {

// A value of JSON that came from outside (a file of the user's, a peer's reply, a page's message),
// read by its type. jsoncpp's own accessors raise an exception for a value of another type (a
// member of a text, an element of a number, the integer of a text or of a number beyond the
// range), and one left uncaught ends the process; read through an item, such a value is absent.
//
// The items of a document opened with a mismatch text keep there the first value of a wrong type,
// named by its place ("users[1].id is a number, not a text"), so that a file can be refused with
// the reason. Items refer to the document's values: the document must outlive them.
class JsonItem {
public:
    // Read leniently: a wrong type is kept nowhere.
    explicit JsonItem(const Json::Value& value);
    // The top of a document whose first wrong-typed value is described in `mismatch`, which stays
    // empty while there is none and must outlive the items.
    JsonItem(const Json::Value& document, std::string& mismatch);

    // The member of an object; absent when missing, or when this value is absent or no object
    // (a mismatch, unless absent).
    JsonItem operator[](std::string_view key) const;
    // The elements of a list; none when this value is absent or no list (a mismatch, unless absent).
    std::vector<JsonItem> elements() const;

    // Missing, or the null value.
    bool isAbsent() const { return value_->isNull(); }
    // The value itself (the null value when absent), for code that takes a Json::Value whole.
    const Json::Value& value() const { return *value_; }
    // The item's place in its document, as "users[1].id"; empty for the top and for lenient items.
    const std::string& place() const { return place_; }

    // Each is absent when the value is absent or of another type (a mismatch).
    std::optional<std::string> text() const;
    std::optional<bool> boolean() const;
    std::optional<double> number() const;
    // A number as an integer: the fraction cut off, a value beyond Int's range clamped to it.
    template <std::integral Int = std::int64_t>
    std::optional<Int> integer() const
    {
        const auto wide = wideInteger();
        if (!wide) return std::nullopt;
        if (std::cmp_less(*wide, std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
        if (std::cmp_greater(*wide, std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
        return static_cast<Int>(*wide);
    }
    // The value when it is an object (or a list), else none (a mismatch, unless absent).
    const Json::Value* object() const;
    const Json::Value* list() const;

    // "a number", "a text", "a list", "an object", "a boolean" or "null".
    static const char* typeName(const Json::Value& value);

private:
    JsonItem(const Json::Value& value, std::string place, std::string* mismatch);

    std::optional<std::int64_t> wideInteger() const;
    // Whether the value is of the type; when it is present and not, the document's first mismatch
    // is noted as "<place> is <its type>, not <wanted>".
    bool holds(bool fits, const char* wanted) const;

    const Json::Value* value_;
    std::string place_;
    std::string* mismatch_ = nullptr;
};

}  // namespace oskit
