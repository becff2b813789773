#pragma once
// The data types of the media manager's resources on the conference data tree.
#include <cstdint>

namespace media_data {

constexpr uint8_t kControl = 2, kRequest = 3, kVideo = 6, kAudio = 7;

}  // namespace media_data
