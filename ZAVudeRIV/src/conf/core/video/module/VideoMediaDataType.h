#pragma once
// What a received video is: the key of its play channel and its view besides user and channel id.
#include <cstdint>

enum VideoMediaDataType : uint64_t {
  kVideoMediaCamera = 1,
  kVideoMediaShare = 2,  // the application share, always user 0, channel 0
  kVideoMediaScanner = 3,  // the video scanner, always user 1, channel 1
};
