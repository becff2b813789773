#pragma once

#include <cstddef>
#include <string>

// Standard Base64 (with "+" and "/"), read in groups of four up to aLength characters, the
// first "=" or the first character outside the alphabet, whichever comes first. A final group
// of two or three characters yields one or two bytes; a lone final character yields none.
std::string Base64Decode(const char* aText, size_t aLength);
