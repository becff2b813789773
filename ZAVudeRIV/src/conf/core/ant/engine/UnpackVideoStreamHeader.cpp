/*
 * Splits a video frame into its header fields and a pointer to the payload inside the caller's
 * buffer, which must outlive that pointer.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/UnpackVideoStreamHeader.h"

namespace {

// Reads aWidth bytes with the lowest first: 34 12 (hex) gives 0x1234.
uint32_t StreamLe(const uint8_t* aBytes, int aWidth) {
  uint32_t value = 0;
  for (int i = aWidth - 1; i >= 0; --i) value = (value << 8) | aBytes[i];
  return value;
}

}  // namespace

bool UnpackVideoStreamHeader(VideoStreamHeader& aHeader, int aExpectedVersion, const uint8_t* aData, int aLength,
                             const uint8_t*& aPayload) {
  aPayload = nullptr;
  aHeader.payloadLength = 0;
  if (aData == nullptr || aLength < 3) return false;
  // One byte holds three values: 0x89 means frame type 1, subtype 1 and a key frame.
  aHeader.frameType = aData[1] & 0x07;
  aHeader.subType = (aData[1] >> 3) & 0x07;
  aHeader.keyFrame = (aData[1] & 0x80) != 0;
  const int headerLength = aData[2];
  if (headerLength > aLength) return false;
  if (aData[0] < aExpectedVersion) return true;
  // For version 1, frame type 0 has fixed fields up to byte 18, hence 19; other types need only
  // the three leading bytes.
  const int minimum = aExpectedVersion == 1 ? (aHeader.frameType == 0 ? 19 : 3) : 0;
  if (headerLength < minimum) return false;
  if (aHeader.frameType == 0) {
    aHeader.width = static_cast<uint16_t>(StreamLe(aData + 3, 2));
    aHeader.height = static_cast<uint16_t>(StreamLe(aData + 5, 2));
    aHeader.timeStamp = StreamLe(aData + 7, 4);
    aHeader.frameIndex = StreamLe(aData + 11, 4);
    const uint32_t payload = StreamLe(aData + 15, 4);
    // Must match exactly: a header of 19 and a payload of 100 need 119 bytes. The 64-bit sum
    // cannot wrap.
    if (static_cast<uint64_t>(headerLength) + payload != static_cast<uint64_t>(aLength)) return false;
    aHeader.payloadLength = payload;
  } else {
    aHeader.payloadLength = static_cast<uint32_t>(aLength - headerLength);
  }
  aPayload = aData + headerLength;
  return true;
}
