/*
 * Reads loosely typed server JSON into fixed types. The key readers first make sure they have an
 * object, then test the real kind of the value; a missing key reads as null and ends, like an
 * unfitting kind, as absent or 0. The truth tests work on a value already taken out and fall back
 * to false.
 */
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

#include <cmath>
#include <limits>

#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"

namespace {

// Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3.
std::int64_t clamped(double number)
{
    // 2^63 is exact as a double; every double below it converts without overflow.
    constexpr double kBound = 9223372036854775808.0;
    // Not-a-number fails both comparisons below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(number)) return 0;
    if (number >= kBound) return std::numeric_limits<std::int64_t>::max();
    // The bounds differ on purpose: 2^63 is one past the largest value, while -2^63 is itself the
    // smallest and may be cast.
    if (number < -kBound) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

}  // namespace

PublicRecordReader::Text PublicRecordReader::text(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return std::nullopt;
    const Json::Value& value = values[key];
    if (value.isString()) return value.asString();
    if (value.isBool()) return std::string(value.asBool() ? "1" : "0");
    // Has to come before the double test, which whole numbers pass too. A real without a fraction
    // counts as whole, so 5.0 gives "5" and 1.5 goes on.
    if (value.isIntegral()) return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    if (value.isDouble()) return oskit::JsonText::write(value);
    return std::nullopt;
}

std::int64_t PublicRecordReader::integer(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return 0;
    const Json::Value& value = values[key];
    // The server's numbers are held to the range of the field: a count past it reads as the
    // largest one rather than throwing or wrapping.
    if (value.isInt64()) return value.asInt64();
    // Only values above the signed range get here, since the test before has taken the smaller
    // ones.
    if (value.isUInt64()) return std::numeric_limits<std::int64_t>::max();
    if (value.isDouble()) return clamped(value.asDouble());
    if (value.isString()) return oskit::NumberText::longLongValue(value.asString());
    return 0;
}

std::optional<Json::Value> PublicRecordReader::object(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return std::nullopt;
    const Json::Value& value = values[key];
    if (value.isObject()) return value;
    // Some objects arrive as JSON text, such as a message's ext; text that parses to a list or a
    // number is refused.
    if (value.isString()) {
        if (auto parsed = oskit::JsonText::parse(value.asString()); parsed && parsed->isObject()) return parsed;
    }
    return std::nullopt;
}

// Any number but 0 counts as success, and an absent status does not.
bool PublicRecordReader::isSuccess(const Text& status)
{
    return status && oskit::NumberText::longLongValue(*status) != 0;
}

bool PublicRecordReader::isTrue(const Json::Value& value)
{
    if (value.isBool()) return value.asBool();
    // Judged as a double, so 0.5 is true as well.
    if (value.isNumeric()) return value.asDouble() != 0;
    if (value.isString()) return oskit::NumberText::boolValue(value.asString());
    return false;
}

// For fields already read as text; an absent one is false.
bool PublicRecordReader::isTrue(const Text& value)
{
    return value && oskit::NumberText::boolValue(*value);
}
