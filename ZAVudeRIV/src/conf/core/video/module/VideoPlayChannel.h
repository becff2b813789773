#pragma once
// One engine play channel of a received video, keyed by user id, channel id and media data type.
#include <cstdint>
#include <memory>

class VideoPlayView;

struct VideoPlayChannel {
  uint64_t uid = 0;
  int64_t channelID = 0;
  uint64_t mediaTpye = 0;
  int32_t playChannelID = -1;  // -1 when the engine gave none
  int64_t recvVideoIndex = 0;  // index of the last received frame
  // A new channel, and one that lost a frame, waits for a key frame.
  bool needKeyFrame = true;
  std::shared_ptr<VideoPlayView> view;
};
