#pragma once

#include <cstddef>

// Text forms of IPv4 and IPv6 addresses (address bytes in network order).

// Writes the text form into the buffer and returns it; null with errno ENOSPC when it does not
// fit, null for a family other than AF_INET and AF_INET6.
const char* RtInetNtop(int family, const void* address, char* buffer, size_t size);
const char* RtInetNtop4(const unsigned char* address, char* buffer, size_t size);
// 1 and the bytes written when the text is an address of the family, 0 when it is not,
// -1 for a family other than AF_INET and AF_INET6.
int RtInetPton(int family, const char* text, void* address);
