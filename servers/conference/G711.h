#pragma once
// G.711 companding of 16-bit linear samples, µ-law (payload type 0) and A-law (payload type 8),
// as the gateway decodes what it mixes and encodes the mix.

#include <cstdint>

class G711 {
 public:
  static int16_t DecodeMuLaw(uint8_t aByte);
  static uint8_t EncodeMuLaw(int16_t aSample);
  static int16_t DecodeALaw(uint8_t aByte);
  static uint8_t EncodeALaw(int16_t aSample);
};
