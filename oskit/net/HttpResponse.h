#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oskit {

struct HttpError {
    enum class Kind { Transport, TimedOut, Cancelled, File };

    Kind kind;
    std::string message;
    // A transport error where the host was found but refused or did not take the connection.
    bool cannotConnect = false;
};

// The outcome of one exchange. Without an error the server answered: any status code.
struct HttpResponse {
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order received
    std::string body;                                          // empty for a download to a file
    std::optional<HttpError> error;

    // The value of the last header of that name, compared without regard to case.
    std::optional<std::string> header(const std::string& name) const;
    // The body read as JSON (any top-level value); absent when it is empty or not JSON.
    std::optional<Json::Value> json() const;
};

}  // namespace oskit
