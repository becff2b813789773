/*
 * Keeps cookies in one mutex-guarded list and picks out those a host may see. A header is parsed
 * into a cookie and passed to setCookie, which replaces or appends it. The same domain test
 * decides which domain a server may claim and which cookies a page gets, and it compares
 * lower-case text.
 */
#include "oskit/web/HTTPCookieStorage.h"

#include "oskit/foundation/TextCase.h"

namespace oskit::web {

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Blank text has to leave here, since substr throws when it is given npos as its start.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Applied to hosts, domains and attribute names, but not to cookie names, which stay
// case-sensitive.
std::string lowered(const std::string& text)
{
    return TextCase::asciiLowercase(text);
}

// The host is the domain or lies below it.
bool hostInDomain(const std::string& host, const std::string& domain)
{
    // An empty domain would otherwise match a host that ends in a dot.
    if (domain.empty()) return false;
    if (host == domain) return true;
    // The size check keeps the subtractions from wrapping. The dot check makes "a.shop" lie in
    // "shop" but not "workshop", which has a "k" at that place.
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage()
{
    static HTTPCookieStorage storage;
    return storage;
}

void HTTPCookieStorage::setCookieFromHeader(const std::string& header, const std::string& host)
{
    const std::string from = lowered(host);
    HTTPCookie cookie;
    cookie.domain = from;
    std::size_t start = 0;
    bool first = true;
    // With <= an empty header still gets one pass, which rejects it. After the last part start is
    // size + 1, which ends the loop.
    while (start <= header.size()) {
        auto end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        const std::string part = header.substr(start, end - start);
        const auto equals = part.find('=');
        const std::string name = trimmed(part.substr(0, equals));
        // Only the first "=" splits, so "a=b=c" gives the value "b=c".
        const std::string value = equals == std::string::npos ? "" : trimmed(part.substr(equals + 1));
        if (first) {
            // The first part must be a named pair, or nothing is stored.
            if (equals == std::string::npos || name.empty()) return;
            cookie.name = name;
            cookie.value = value;
            first = false;
        } else if (lowered(name) == "domain") {
            std::string domain = lowered(value);
            if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
            // A server sets cookies for itself and the domains above it only.
            if (!hostInDomain(from, domain)) return;
            cookie.domain = domain;
        }
        start = end + 1;
    }
    setCookie(std::move(cookie));
}

void HTTPCookieStorage::setCookie(HTTPCookie cookie)
{
    // The mutex is not recursive, so setCookieFromHeader parses without holding it.
    std::lock_guard lock(mutex_);
    for (auto& kept : cookies_) {
        if (kept.name == cookie.name && kept.domain == cookie.domain) {
            // Overwriting in place keeps the cookie's position in the list.
            kept = std::move(cookie);
            return;
        }
    }
    cookies_.push_back(std::move(cookie));
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const
{
    std::lock_guard lock(mutex_);
    return cookies_;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForHost(const std::string& host) const
{
    const std::string page = lowered(host);
    std::vector<HTTPCookie> found;
    std::lock_guard lock(mutex_);
    for (const auto& cookie : cookies_)
        if (hostInDomain(page, cookie.domain)) found.push_back(cookie);
    return found;
}

void HTTPCookieStorage::deleteAllCookies()
{
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

}  // namespace oskit::web
