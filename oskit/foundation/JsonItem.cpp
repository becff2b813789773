/*
 * Reads a jsoncpp value through getters that test its type with holds() before they call a jsoncpp
 * accessor. Items made by operator[] and elements() inherit the pointer to the shared mismatch
 * text and extend the place, so a problem deep in a document is noted at its own spot. A missing
 * member becomes the null value, so lookups can be chained without checks between them.
 */
#include "oskit/foundation/JsonItem.h"

#include "oskit/foundation/NumberText.h"

namespace oskit {

JsonItem::JsonItem(const Json::Value& value) : value_(&value) {}

JsonItem::JsonItem(const Json::Value& document, std::string& mismatch) : value_(&document), mismatch_(&mismatch) {}

JsonItem::JsonItem(const Json::Value& value, std::string place, std::string* mismatch)
    : value_(&value), place_(std::move(place)), mismatch_(mismatch)
{
}

JsonItem JsonItem::operator[](std::string_view key) const
{
    const Json::Value* member = nullptr;
    // find() answers a missing member with a null pointer and adds nothing to the document.
    if (holds(value_->isObject(), "an object")) member = value_->find(key.data(), key.data() + key.size());
    // Places are spelled out only where a mismatch can be kept.
    std::string place;
    // Under "users[1]" the key "id" gives "users[1].id"; at the top the key stands alone.
    if (mismatch_ != nullptr) place = place_.empty() ? std::string(key) : place_ + "." + std::string(key);
    return JsonItem(member != nullptr ? *member : Json::Value::nullSingleton(), std::move(place), mismatch_);
}

std::vector<JsonItem> JsonItem::elements() const
{
    std::vector<JsonItem> elements;
    if (!holds(value_->isArray(), "a list")) return elements;
    elements.reserve(value_->size());
    for (Json::ArrayIndex index = 0; index < value_->size(); ++index) {
        std::string place;
        // Counted from 0, so the second element of "users" is "users[1]".
        if (mismatch_ != nullptr) place = place_ + "[" + std::to_string(index) + "]";
        elements.push_back(JsonItem((*value_)[index], std::move(place), mismatch_));
    }
    return elements;
}

std::optional<std::string> JsonItem::text() const
{
    if (!holds(value_->isString(), "a text")) return std::nullopt;
    return value_->asString();
}

std::optional<bool> JsonItem::boolean() const
{
    if (!holds(value_->isBool(), "a boolean")) return std::nullopt;
    return value_->asBool();
}

std::optional<double> JsonItem::number() const
{
    if (!holds(value_->isNumeric(), "a number")) return std::nullopt;
    return value_->asDouble();
}

std::optional<std::int64_t> JsonItem::wideInteger() const
{
    if (!holds(value_->isNumeric(), "a number")) return std::nullopt;
    // Also true for a real number without a fraction inside the range, such as 3.0. Integers taken
    // here do not pass through double, which would round some of those beyond 2^53.
    if (value_->isInt64()) return value_->asInt64();
    // Beyond the range, or a fraction: as a real number is read.
    return NumberText::longLongOfReal(value_->asDouble());
}

const Json::Value* JsonItem::object() const
{
    return holds(value_->isObject(), "an object") ? value_ : nullptr;
}

const Json::Value* JsonItem::list() const
{
    return holds(value_->isArray(), "a list") ? value_ : nullptr;
}

const char* JsonItem::typeName(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        return "null";
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return "a number";
    case Json::stringValue:
        return "a text";
    case Json::booleanValue:
        return "a boolean";
    case Json::arrayValue:
        return "a list";
    case Json::objectValue:
        return "an object";
    }
    return "a value";
}

// The caller makes the type test and this records a failed one, so the getters share one rule for
// mismatches.
bool JsonItem::holds(bool fits, const char* wanted) const
{
    if (fits) return true;
    // Once the text is filled, later mismatches leave it alone. A null value counts as absent
    // rather than wrong, so a missing member is not noted.
    if (mismatch_ != nullptr && mismatch_->empty() && !isAbsent()) {
        *mismatch_ = (place_.empty() ? std::string("the top") : place_) + " is " + typeName(*value_) + ", not " + wanted;
    }
    return false;
}

}  // namespace oskit
