#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oskit {

// One field of a multipart form: a text value, or a file sent with its name and type.
struct HttpFormPart {
    std::string name;
    std::string value;                       // the text of a plain field
    std::optional<std::string> filePath;     // set for a file field
    std::optional<std::string> fileName;     // the name the server sees; the path's last part by default
    std::optional<std::string> contentType;  // e.g. "image/jpeg"
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A non-empty list sends a multipart/form-data body instead of `body`.
    std::vector<HttpFormPart> multipart;
    // When set, the reply body goes to this file instead of the response: written beside it and
    // renamed over it once whole, and only for a 2xx answer (an error page leaves it untouched).
    std::optional<std::string> downloadPath;
    // Replies kept in memory are bounded: a longer body ends the exchange with a transport error.
    // Larger bodies belong in a download to a file.
    std::size_t maxBodyBytes = 64u << 20;
    // Measured on the oskit clock; a request without an answer by then ends as timed out.
    double timeoutSeconds = 60;
};

}  // namespace oskit
