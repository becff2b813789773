#pragma once

#include <cstdint>
#include <string>

// Replaces every occurrence of aFrom in aText by aTo, searching on after each inserted text so
// that a replacement holding aFrom does not loop. Returns the number of replacements.
uint32_t StringReplaceAll(std::string& aText, const std::string& aFrom, const std::string& aTo);
