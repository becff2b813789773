#pragma once
// The replies of the company web server's group file space, which are outside input: only JSON
// served as "application/json" with a 2xx status counts; a non-zero "err_code" is a refusal whose
// "err_msg" is shown as the server wrote it; anything else is "Server access failure".
#include <json/value.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "oskit/net/HttpResponse.h"

class XJLoginInfo;

class GroupFileSpaceReply {
public:
    // The most a reply may hold.
    static constexpr std::size_t longestReply = 4 * 1024 * 1024;

    struct Outcome {
        std::optional<Json::Value> reply;  // a JSON object with "err_code" 0
        std::string failure;               // what to show when there is none
    };

    static Outcome read(const oskit::HttpResponse& response);
    // The session's form fields every request carries: "ssid", "uid", "uname", "app_id", "authen".
    static std::vector<std::pair<std::string, std::string>> sessionFields(const XJLoginInfo& info);
};
