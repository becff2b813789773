#pragma once

#include <cstddef>
#include <cstdint>

using NDFWChar = uint16_t;  // one UTF-16 code unit

uint32_t NDFStrLen(const char* text);
uint32_t NDFWcsLen(const NDFWChar* text);
// Copies up to n bytes and zero-fills the rest; no terminator when src has n or more characters.
void NDFStrNCopy(char* dst, const char* src, size_t n);
char* NDFStrCat(char* dst, const char* src);
int32_t NDFStrICmp(const char* a, const char* b);

// Copies until the source's 0 unit or nChars units; terminates only when fewer were copied.
uint32_t NDFUnicodeStrNcopy(NDFWChar* pdestString, const NDFWChar* psrcString, uint32_t nChars);
// Each unit encoded by itself (a surrogate pair gives two 3-byte sequences). targetSize 0 answers
// the largest size the result can need.
uint32_t NDFWCharToUTF8(const NDFWChar* source, uint32_t count, char* target, uint32_t targetSize);
// outCount 0 answers the units a full conversion needs at most. Sequences beyond the basic plane
// and sequences cut short by the end of the input become U+FFFD.
uint32_t NDFUTF8ToWChar(const uint8_t* utf8, uint32_t length, NDFWChar* out, uint32_t outCount);

uint32_t NDFFloatToUInt(float value);
