#pragma once
// Reading the dictionary the messaging layer's login notifications carry as their object.

#include <any>
#include <cstdint>
#include <optional>
#include <string>

class LoginNotice {
public:
    // The integer value of "IMSDK_ERRORCODE"; 0 when it is absent.
    static std::int64_t errorCode(const std::any& details);
    // "IMSDK_MOBILE", when present.
    static std::optional<std::string> mobile(const std::any& details);
};
