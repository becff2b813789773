#pragma once

#include <string>
#include <utility>
#include <vector>

namespace oskit {

// Form bodies of HTTP requests: every byte of the UTF-8 text is percent-encoded with upper-case
// hexadecimal digits except the unreserved characters A-Z, a-z, 0-9, "-", ".", "_" and "~".
class FormEncoding {
public:
    static std::string percentEncode(const std::string& text);
    // "name=value&name=value", names and values encoded, in the order given.
    static std::string encode(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace oskit
