/*
 * Turns a JSON entry of unsure types into a FileInfoModel. Two helpers coerce each value to a
 * number or a text, so a field of the wrong type becomes 0 or empty.
 */
#include "ZULPro/view/message/attach/FileInfoModel.h"

#include <algorithm>
#include <limits>

#include "oskit/foundation/NumberText.h"

namespace {

// A number, or the leading digits of a text; 0 for anything else.
std::int64_t integerOf(const Json::Value& value)
{
    if (value.isInt64()) return value.asInt64();
    // Reached just for values above the signed 64-bit range, since smaller ones passed the test
    // before; they are capped.
    if (value.isUInt64()) return std::numeric_limits<std::int64_t>::max();
    if (value.isDouble()) {
        const double number = value.asDouble();
        // Casting a double outside the 64-bit range is undefined, so values near 2^63 (about
        // 9.22e18) are caught first.
        if (number >= 9.2e18 || number <= -9.2e18) return number > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
        return static_cast<std::int64_t>(number);
    }
    if (value.isString()) return oskit::NumberText::longLongValue(value.asString());
    return 0;
}

std::string textOf(const Json::Value& value)
{
    // Numbers are accepted too: an id sent as 17 becomes "17".
    if (value.isString() || value.isNumeric() || value.isBool()) return value.asString();
    return {};
}

}  // namespace

FileInfoModel FileInfoModel::fileInfoFromDict(const Json::Value& dict)
{
    FileInfoModel info;
    if (!dict.isObject()) return info;
    info.create_time = integerOf(dict["create_time"]);
    info.create_user_id = textOf(dict["create_user_id"]);
    info.create_user_name = textOf(dict["create_user_name"]);
    info.file_ext_name = textOf(dict["file_ext_name"]);
    info.file_id = textOf(dict["file_id"]);
    info.fileName = textOf(dict["file_name"]);
    const Json::Value& size = dict["file_size"];
    // An unsigned size keeps its full range; otherwise a negative one, such as "-5", becomes 0.
    info.fileSize = size.isUInt64() ? size.asUInt64() : static_cast<std::uint64_t>(std::max<std::int64_t>(0, integerOf(size)));
    info.file_status = textOf(dict["file_status"]);
    info.file_type = textOf(dict["file_type"]);
    info.thumb_pic = textOf(dict["thumb_pic"]);
    info.url_address = textOf(dict["url_address"]);
    return info;
}
