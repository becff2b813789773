#pragma once
// What decoding a movie gives: pictures and pieces of sound, with their times in microseconds
// from the movie's start.
#include <cstdint>
#include <memory>
#include <vector>

#include "oskit/ui/UIImage.h"

namespace oskit::media {

struct MoviePicture {
  std::int64_t timeMicros = 0;
  std::int64_t durationMicros = 0;  // from the track's frame rate; 0 when it gives none
  std::shared_ptr<ui::UIImage> image;
};

struct MovieSound {
  std::int64_t timeMicros = 0;
  std::vector<std::int16_t> samples;
};

}  // namespace oskit::media
