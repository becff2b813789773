#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>

// The "err_code" of the company web server's JSON replies, which it gives as a number or as the
// number's text.
class WebReplyCode {
public:
    // The code; none when the reply is no object or its code is missing, null, a fraction or of
    // another type. A text gives the integer it begins with; a number beyond the range reads as
    // the nearest bound, never 0.
    static std::optional<std::int64_t> errorCodeOf(const Json::Value& reply);
};
