// libFuzzer entry for the video frame header readers, both forms: a frame they take has its
// payload inside the bytes received, and a taken header packs into a frame that reads back alike.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

namespace {

// Reads every payload byte, so that a payload reaching past the frame is caught by the sanitizer.
unsigned SumOf(const uint8_t* aPayload, uint32_t aLength) {
  unsigned sum = 0;
  for (uint32_t i = 0; i < aLength; ++i) sum += aPayload[i];
  return sum;
}

void CheckInside(const uint8_t* aData, size_t aSize, const VideoStreamHeader& aHeader, const uint8_t* aPayload) {
  if (!aPayload) return;
  if (aPayload < aData || aPayload + aHeader.payloadLength > aData + aSize) __builtin_trap();
  volatile unsigned sum = SumOf(aPayload, aHeader.payloadLength);
  (void)sum;
}

bool SameFields(const VideoStreamHeader& aOne, const VideoStreamHeader& aOther) {
  return aOne.frameType == aOther.frameType && aOne.subType == aOther.subType && aOne.keyFrame == aOther.keyFrame &&
         aOne.width == aOther.width && aOne.height == aOther.height && aOne.frameIndex == aOther.frameIndex &&
         aOne.payloadLength == aOther.payloadLength;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const auto length = static_cast<uint32_t>(size);

  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  if (header.Unpack(data, length, payload)) {
    CheckInside(data, size, header, payload);
    if (payload) {
      const std::string again = header.Pack(payload);
      VideoStreamHeader reread;
      const uint8_t* rereadPayload = nullptr;
      if (!reread.Unpack(reinterpret_cast<const uint8_t*>(again.data()), static_cast<uint32_t>(again.size()),
                         rereadPayload) ||
          !SameFields(header, reread) || (header.frameType == 0 && reread.timeStamp != header.timeStamp))
        __builtin_trap();
    }
  }

  VideoStreamHeader legacy;
  const uint8_t* legacyPayload = nullptr;
  if (legacy.UnpackLegacy(data, length, legacyPayload)) CheckInside(data, size, legacy, legacyPayload);
  return 0;
}
