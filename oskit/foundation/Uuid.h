#pragma once

#include <string>

namespace oskit {

// Random (version 4) UUIDs.
class Uuid {
public:
    // 36 characters: upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by "-".
    static std::string v4Text();
};

}  // namespace oskit
