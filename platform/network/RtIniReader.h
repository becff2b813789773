#pragma once

#include <cstddef>

// Lookups in "./config.ini" of the working folder; the file is opened for every lookup.

// True when a non-empty value was found; the buffer then holds it without a trailing ";".
// False leaves an empty text.
bool RtReadIniString(const char* section, const char* key, char* buffer, size_t size);
// The value as a decimal integer; 0 when absent, empty or not a number.
int RtReadIniInt(const char* section, const char* key);
// True for "true" in any case, false for any other value, the default when absent or empty.
bool RtReadIniBool(const char* section, const char* key, bool defaultValue);
