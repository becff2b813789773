#pragma once
// What a video view operation of the multi-video context, and of the kit above it, answers.
#include <cstdint>

enum VideoViewResult : uint64_t {
  kVideoViewDone = 0,
  kVideoViewNoParent = 1,
  kVideoViewMoved = 2,  // the view already existed and went into the given parent
  kVideoViewNotFound = 3,
  kVideoViewNotBound = 4,
  kVideoViewNotAllowed = 5,  // already subscribed, still subscribed, or not subscribable
  kVideoViewAlreadyPaused = 6,
};
