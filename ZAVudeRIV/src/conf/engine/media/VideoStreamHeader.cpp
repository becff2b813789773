#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

namespace {

constexpr uint8_t kVersion = 1;
constexpr uint8_t kFullHeaderLength = 19;
constexpr uint8_t kShortHeaderLength = 3;
constexpr size_t kLegacyHeaderLength = 48;

void PutLe(std::string& aOut, uint64_t aValue, size_t aWidth) {
  for (size_t i = 0; i < aWidth; ++i) aOut.push_back(static_cast<char>((aValue >> (8 * i)) & 0xFF));
}

}  // namespace

std::string VideoStreamHeader::Pack(const uint8_t* aPayload) const {
  const uint8_t headerLength = frameType == 0 ? kFullHeaderLength : kShortHeaderLength;
  std::string out;
  out.reserve(headerLength + payloadLength);
  out.push_back(static_cast<char>(kVersion));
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
  PutLe(out, 0, 4);
  PutLe(out, 0, 8);
  PutLe(out, 0, 8);
  PutLe(out, frameIndex, 4);
  PutLe(out, payloadLength, 4);
  if (aPayload) out.append(reinterpret_cast<const char*>(aPayload), payloadLength);
  return out;
}
