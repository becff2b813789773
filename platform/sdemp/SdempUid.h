#pragma once
// The two-byte form of a conference user id carried in uid fields: base-253 digits that never
// take the bytes 0, "/" or "\", so the form is a text that never splits a path.

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t SDEMP_MAX_TWO_BYTE_UID = 253 * 253 - 1;

// Writes the form into the first two bytes of a zeroed buffer of at least 3 bytes.
void EncodeUid(uint32_t aUid, char* aBuffer, size_t aSize);
uint16_t DecodeUid(const char* aBytes);
