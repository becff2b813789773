/*
 * Answers questions about a finished reply from its stored headers and body, and keeps no cache,
 * so each call scans or parses again.
 */
#include "oskit/net/HttpResponse.h"

#include "oskit/foundation/JsonText.h"

#include <strings.h>

namespace oskit {

std::optional<std::string> HttpResponse::header(const std::string& name) const
{
    std::optional<std::string> found;
    for (const auto& [key, value] : headers) {
        if (::strcasecmp(key.c_str(), name.c_str()) == 0) found = value;
    }
    return found;
}

std::optional<Json::Value> HttpResponse::json() const
{
    if (body.empty()) return std::nullopt;
    return JsonText::parse(body);
}

}  // namespace oskit
