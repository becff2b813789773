#pragma once
// The login data a link from another app carries: it may fill the login board, and it changes the
// saved server and signs in only once the user has confirmed it there.

#include <optional>
#include <string>

struct LoginLink {
    std::optional<std::string> account;
    std::optional<std::string> password;
    std::optional<std::string> domain;
    std::optional<std::string> ip;
    std::optional<std::string> port;
};
