/*
 * Writes and reads the header in front of each video frame, in a compact versioned layout and in a
 * legacy layout of fixed length. Numbers are little-endian in both. The unpackers fill this
 * object's fields and point aPayload into the caller's buffer without copying, so that buffer must
 * outlive its use. After a failed unpack aPayload is null, but some fields may already have
 * changed.
 */
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

namespace {

constexpr uint8_t kVersion = 1;
// 3 leading bytes, width and height of 2 each, then three 4-byte fields: 3 + 4 + 12 = 19.
constexpr uint8_t kFullHeaderLength = 19;
constexpr uint8_t kShortHeaderLength = 3;
void PutLe(std::string& aOut, uint64_t aValue, size_t aWidth) {
  for (size_t i = 0; i < aWidth; ++i) aOut.push_back(static_cast<char>((aValue >> (8 * i)) & 0xFF));
}

uint32_t GetLe(const uint8_t* aAt, size_t aWidth) {
  uint32_t value = 0;
  for (size_t i = 0; i < aWidth; ++i) value |= uint32_t(aAt[i]) << (8 * i);
  return value;
}

}  // namespace

std::string VideoStreamHeader::Pack(const uint8_t* aPayload) const {
  const uint8_t headerLength = frameType == 0 ? kFullHeaderLength : kShortHeaderLength;
  std::string out;
  out.reserve(headerLength + payloadLength);
  out.push_back(static_cast<char>(kVersion));
  // Bits 0 to 2 hold the frame type, 3 to 5 the subtype and 7 the key frame flag: type 0, subtype
  // 1 and a key frame give 0x88.
  out.push_back(static_cast<char>(((subType << 3) & 0x38) | (frameType & 7) | (keyFrame ? 0x80 : 0)));
  out.push_back(static_cast<char>(headerLength));
  if (frameType == 0) {
    PutLe(out, width, 2);
    PutLe(out, height, 2);
    PutLe(out, timeStamp, 4);
    PutLe(out, frameIndex, 4);
    PutLe(out, payloadLength, 4);
  }
  if (aPayload) out.append(reinterpret_cast<const char*>(aPayload), payloadLength);
  return out;
}

std::string VideoStreamHeader::PackLegacy(const uint8_t* aPayload) const {
  std::string out;
  out.reserve(kLegacyHeaderLength + payloadLength);
  PutLe(out, static_cast<uint32_t>(frameType), 4);
  PutLe(out, static_cast<uint32_t>(subType), 4);
  PutLe(out, keyFrame ? 1 : 0, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  // These 20 zero bytes keep frameIndex at offset 40, where UnpackLegacy reads it.
  PutLe(out, 0, 4);
  PutLe(out, 0, 8);
  PutLe(out, 0, 8);
  PutLe(out, frameIndex, 4);
  PutLe(out, payloadLength, 4);
  if (aPayload) out.append(reinterpret_cast<const char*>(aPayload), payloadLength);
  return out;
}

bool VideoStreamHeader::Unpack(const uint8_t* aData, uint32_t aLength, const uint8_t*& aPayload,
                               uint8_t aReaderVersion) {
  aPayload = nullptr;
  if (!aData || aLength < kShortHeaderLength) return false;
  const uint8_t version = aData[0], flags = aData[1], headerLength = aData[2];
  frameType = flags & 7;
  subType = (flags >> 3) & 7;
  keyFrame = (flags & 0x80) != 0;
  if (headerLength > aLength) return false;
  if (headerLength < (frameType == 0 ? kFullHeaderLength : kShortHeaderLength)) return false;
  // An older header is accepted but its payload is withheld: the result is true with aPayload
  // null, so callers must check the pointer as well.
  if (version < aReaderVersion) {
    payloadLength = 0;
    return true;
  }
  if (frameType == 0) {
    width = static_cast<uint16_t>(GetLe(aData + 3, 2));
    height = static_cast<uint16_t>(GetLe(aData + 5, 2));
    timeStamp = GetLe(aData + 7, 4);
    frameIndex = GetLe(aData + 11, 4);
    payloadLength = GetLe(aData + 15, 4);
    // Added in 64 bits, so a huge length field cannot wrap round and match. A 19-byte header with
    // 100 bytes of payload must arrive as exactly 119.
    if (uint64_t(headerLength) + payloadLength != aLength) return false;
  } else {
    // The short header has no length field, so the payload is whatever follows it; the picture
    // size, timestamp and index keep their earlier values.
    payloadLength = aLength - headerLength;
  }
  // Later versions may add header fields: the header is as long as it says.
  aPayload = aData + headerLength;
  return true;
}

bool VideoStreamHeader::UnpackLegacy(const uint8_t* aData, uint32_t aLength, const uint8_t*& aPayload) {
  aPayload = nullptr;
  if (!aData || aLength < kLegacyHeaderLength) return false;
  frameType = static_cast<int32_t>(GetLe(aData, 4));
  subType = static_cast<int32_t>(GetLe(aData + 4, 4));
  keyFrame = GetLe(aData + 8, 4) != 0;
  // Both are whole words on the wire: a size past 16 bits is refused, never cut down to one that fits.
  const uint32_t fullWidth = GetLe(aData + 12, 4), fullHeight = GetLe(aData + 16, 4);
  if (fullWidth > UINT16_MAX || fullHeight > UINT16_MAX) return false;
  width = static_cast<uint16_t>(fullWidth);
  height = static_cast<uint16_t>(fullHeight);
  timeStamp = GetLe(aData + 24, 4);
  frameIndex = GetLe(aData + 40, 4);
  // Taken from the received size, not from the length word in the header, so the payload ends
  // where the buffer does.
  payloadLength = aLength - kLegacyHeaderLength;
  aPayload = aData + kLegacyHeaderLength;
  return true;
}
