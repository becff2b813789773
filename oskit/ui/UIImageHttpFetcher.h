#pragma once
// The image cache's fetcher over HTTP: a picture address is fetched with the HTTP client and
// handed back as its bytes; an error, a status outside 2xx, an empty body or a body past the
// size bound hands back nothing, so the view keeps its placeholder.
#include <cstddef>

#include "oskit/ui/UIImageDownloadCache.h"

namespace oskit {
class HttpClient;
}

namespace oskit::ui {

class UIImageHttpFetcher {
 public:
  // Pictures are small; a body past this is dropped rather than held in memory.
  static constexpr std::size_t kDefaultMaxBytes = 32 * 1024 * 1024;
  static constexpr double kTimeoutSeconds = 60;

  // Without a client the shared one is used, looked up at the first fetch so that the cache
  // starts no transfer thread before a picture is asked for.
  static UIImageDownloadCache::Fetcher fetcher(HttpClient* client = nullptr,
                                               std::size_t maxBytes = kDefaultMaxBytes);
};

}  // namespace oskit::ui
