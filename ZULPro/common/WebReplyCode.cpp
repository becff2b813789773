/*
 * Reads the error code from a web server's reply, trying it as text first and as a whole number
 * second.
 */
#include "ZULPro/common/WebReplyCode.h"

#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/NumberText.h"

std::optional<std::int64_t> WebReplyCode::errorCodeOf(const Json::Value& reply)
{
    const oskit::JsonItem code = oskit::JsonItem(reply)["err_code"];
    if (const auto text = code.text()) return oskit::NumberText::longLongValue(*text);
    // In jsoncpp a real such as 3.0 counts as integral, 3.5 does not.
    if (!code.value().isIntegral()) return std::nullopt;
    return code.integer();
}
