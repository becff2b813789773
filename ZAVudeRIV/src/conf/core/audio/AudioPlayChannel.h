#pragma once

#include <cstdint>

// One play channel of the voice engine and the user it plays; kept for reuse when the user stops.
struct AudioPlayChannel {
  int32_t _channelID = -1;
  int64_t _uid = 0;    // 0: free
  int64_t _index = 0;  // packets received, for thinned logging
};
