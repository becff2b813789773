#pragma once

#include <httplib.h>
#include <json/value.h>

#include <string>

// The JSON answer of the company web server's "/api/" pages: "err_code" (0 on success),
// "err_msg" and, when there is one, the payload under "data".
class CompanyWebReply {
public:
    static constexpr int ERR_BAD_REQUEST = 400;
    static constexpr int ERR_REFUSED = 403;
    static constexpr int ERR_NOT_FOUND = 404;
    static constexpr int ERR_TOO_LARGE = 413;

    static void answer(httplib::Response& response, int code, const std::string& message, const Json::Value& data);
};
