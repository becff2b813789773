/*
 * Reduces loosely typed JSON values to one integer or text form, testing each value's kind before
 * converting it.
 */
#include "IMSDK/manager/XJJsonField.h"

#include "IMSDK/command/XJCommandText.h"

#include <cstdint>

// Out-of-range numbers are clamped: reading them as they are would throw.
int64_t XJJsonField::integerOf(const Json::Value& value)
{
    if (value.isInt64())
        return value.asInt64();
    if (value.isUInt64())
        return INT64_MAX;
    if (value.isDouble()) {
        const double number = value.asDouble();
        // Negated so that NaN, which fails the comparison, is caught here too and gives 0.
        if (!(number > static_cast<double>(INT64_MIN)))
            return number != number ? 0 : INT64_MIN;
        // As a double INT64_MAX rounds up to 2^63, one past the range, so equality must clamp too.
        if (number >= static_cast<double>(INT64_MAX))
            return INT64_MAX;
        return static_cast<int64_t>(number);
    }
    if (value.isString())
        return XJCommandText::longValue(value.asString());
    return 0;
}

std::optional<std::string> XJJsonField::textOf(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return std::nullopt;
    const Json::Value& value = object[key];
    if (value.isString() || value.isNumeric() || value.isBool())
        return value.asString();
    return std::nullopt;
}
