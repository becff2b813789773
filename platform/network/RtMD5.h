#pragma once

#include <cstddef>
#include <cstdint>

// MD5 of a byte stream; after RtMD5Final the digest holds the 16 bytes in the order of the algorithm.
struct RtMD5Context {
  uint32_t count[2];  // message length in bits, low word first
  uint32_t state[4];
  unsigned char buffer[64];
  unsigned char digest[16];
};

void RtMD5Init(RtMD5Context* context);
void RtMD5Update(RtMD5Context* context, const unsigned char* data, size_t length);
void RtMD5Final(RtMD5Context* context);
