#pragma once
// What the app checks of an address before it opens it or hands it the user's identity: its
// scheme and its server.

#include <optional>
#include <string>

struct WebAddress {
    // None unless the text is an http or https address with a host.
    static std::optional<WebAddress> parse(const std::string& text);
    // The account's own web server, as the login gave it.
    static std::optional<WebAddress> companyWebServer();
    // Characters that may not stand in an address percent-encoded as UTF-8; the address's own
    // separators and escapes stay.
    static std::string encoded(const std::string& address);

    std::string scheme;  // lower case
    std::string host;    // lower case, without user information
    std::string port;    // the scheme's default when none is given

    // The address of the server's root, port written out.
    std::string serverAddress() const { return scheme + "://" + host + ":" + port + "/"; }

    bool sameServer(const WebAddress& other) const
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
};
