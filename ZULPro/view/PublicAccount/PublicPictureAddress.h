#pragma once
// Picture addresses of public accounts and articles: "[webserver]" stands for the company web
// server. The message cards, detail and history take the server from the session's login;
// the account lists from the saved settings.

#include <optional>
#include <string>

class PublicPictureAddress {
public:
    // Each "[webserver]" replaced by the login's web server; escaped for a URL when asked.
    static std::string fromLogin(const std::optional<std::string>& address, bool escaped);
    // Each "[webserver]" replaced by the saved web server.
    static std::string fromSettings(const std::optional<std::string>& address);
};
