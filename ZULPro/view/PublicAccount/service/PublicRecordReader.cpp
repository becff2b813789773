#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"

#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"

PublicRecordReader::Text PublicRecordReader::text(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return std::nullopt;
    const Json::Value& value = values[key];
    if (value.isString()) return value.asString();
    if (value.isBool()) return std::string(value.asBool() ? "1" : "0");
    if (value.isIntegral()) return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
    if (value.isDouble()) return oskit::JsonText::write(value);
    return std::nullopt;
}

std::int64_t PublicRecordReader::integer(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return 0;
    const Json::Value& value = values[key];
    if (value.isIntegral()) return value.asInt64();
    if (value.isDouble()) return static_cast<std::int64_t>(value.asDouble());
    if (value.isString()) return oskit::NumberText::longLongValue(value.asString());
    return 0;
}

std::optional<Json::Value> PublicRecordReader::object(const Json::Value& values, const char* key)
{
    if (!values.isObject()) return std::nullopt;
    const Json::Value& value = values[key];
    if (value.isObject()) return value;
    if (value.isString()) {
        if (auto parsed = oskit::JsonText::parse(value.asString()); parsed && parsed->isObject()) return parsed;
    }
    return std::nullopt;
}

bool PublicRecordReader::isSuccess(const Text& status)
{
    return status && oskit::NumberText::longLongValue(*status) != 0;
}

bool PublicRecordReader::isTrue(const Json::Value& value)
{
    if (value.isBool()) return value.asBool();
    if (value.isNumeric()) return value.asDouble() != 0;
    if (value.isString()) return oskit::NumberText::boolValue(value.asString());
    return false;
}

bool PublicRecordReader::isTrue(const Text& value)
{
    return value && oskit::NumberText::boolValue(*value);
}
