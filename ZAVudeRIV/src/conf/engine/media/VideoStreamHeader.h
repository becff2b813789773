#pragma once

#include <cstdint>
#include <string>

// What goes with every encoded video frame between the video module, the business object and the
// media manager.
struct VideoStreamHeader {
  int32_t frameType = 0;  // 0: the header carries picture size and time fields; 1..7 a short header
  int32_t subType = 0;    // three bits carried in the header byte
  bool keyFrame = false;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t timeStamp = 0;
  uint32_t frameIndex = 0;
  uint32_t payloadLength = 0;

  // The frame as one modify of a video resource carries it: the header's wire form, then the
  // payload (payloadLength bytes of aPayload).
  std::string Pack(const uint8_t* aPayload) const;
  // The older form of clients other than 3 and 5: a fixed 48-byte header, then the payload.
  std::string PackLegacy(const uint8_t* aPayload) const;

  // Reads a received frame into this header and points aPayload at the frame's payload inside
  // aData. False for a frame whose header does not fit it. A frame of an older version than the
  // reader's is taken without a payload.
  bool Unpack(const uint8_t* aData, uint32_t aLength, const uint8_t*& aPayload, uint8_t aReaderVersion = 1);
  // The older form likewise: false for a frame shorter than its header or a picture size beyond
  // 16 bits.
  bool UnpackLegacy(const uint8_t* aData, uint32_t aLength, const uint8_t*& aPayload);

  static constexpr uint32_t kLegacyHeaderLength = 48;
};
