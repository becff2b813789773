#pragma once
// What the list checks of an address before it opens it: its scheme and its server.

#include <optional>
#include <string>

struct WebAddress {
    // None unless the text is an http or https address with a host.
    static std::optional<WebAddress> parse(const std::string& text);

    std::string scheme;  // lower case
    std::string host;    // lower case, without user information
    std::string port;    // the scheme's default when none is given

    bool sameServer(const WebAddress& other) const
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};
