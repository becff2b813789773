#pragma once
// The app's shared store of HTTP cookies: what the company's servers set on the app's own
// requests, handed to the web pages the app shows.

#include <mutex>
#include <string>
#include <vector>

namespace oskit::web {

struct HTTPCookie {
    std::string name;
    std::string value;
    std::string domain;  // lower case, without a leading dot
};

class HTTPCookieStorage {
public:
    static HTTPCookieStorage& sharedHTTPCookieStorage();

    // Keeps the cookie of a "Set-Cookie" header received from the host; a "Domain" attribute is
    // taken only when the host lies in it. A newer cookie of the same name and domain replaces.
    void setCookieFromHeader(const std::string& header, const std::string& host);
    void setCookie(HTTPCookie cookie);
    std::vector<HTTPCookie> cookies() const;  // in the order first stored
    // The cookies a page of the host may see: those of its domain and the domains above it.
    std::vector<HTTPCookie> cookiesForHost(const std::string& host) const;
    void deleteAllCookies();

private:
    mutable std::mutex mutex_;
    std::vector<HTTPCookie> cookies_;
};

}  // namespace oskit::web
