#pragma once

#include <cstdint>
#include <string>

// A PNG of one colour, for the pictures the loopback company serves (account icons, article
// covers): the colour follows from the picture's name, so each shows apart from the others.
class SolidPicture {
public:
    static std::string png(const std::string& name, std::uint32_t width, std::uint32_t height);
};
