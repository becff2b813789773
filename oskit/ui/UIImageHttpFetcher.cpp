/*
 * Builds the closure that the image cache calls to turn an address into bytes. Size is checked
 * twice: the progress callback cancels a transfer as soon as it is known to be too large, and
 * pictureBytes tests the finished body before handing it on.
 */
#include "oskit/ui/UIImageHttpFetcher.h"

#include <memory>

#include "oskit/net/HttpClient.h"

namespace oskit::ui {

namespace {

using Bytes = UIImageDownloadCache::Bytes;

std::optional<Bytes> pictureBytes(const HttpResponse& response, std::size_t maxBytes) {
  const bool answered = !response.error && response.statusCode >= 200 && response.statusCode < 300;
  if (!answered || response.body.empty() || response.body.size() > maxBytes) return std::nullopt;
  return Bytes(response.body.begin(), response.body.end());
}

}  // namespace

// The returned closure keeps the bare client pointer, so a client passed in must outlive every
// copy of the closure.
UIImageDownloadCache::Fetcher UIImageHttpFetcher::fetcher(HttpClient* client, std::size_t maxBytes) {
  return [client, maxBytes](const std::string& url, std::function<void(std::optional<Bytes>)> done) {
    HttpClient& http = client ? *client : HttpClient::shared();
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    // The progress callback is created before send returns the task, so both share this slot,
    // filled afterwards. It is weak so that the callback does not keep its own task alive.
    auto running = std::make_shared<std::weak_ptr<HttpTask>>();
    auto tooLarge = [maxBytes](std::int64_t received, std::int64_t expected) {
      // Either count is enough: with the default bound of 33,554,432 bytes, an expected length of
      // 40,000,000 cancels at the first report, while a body of exactly the bound passes.
      return received > static_cast<std::int64_t>(maxBytes) || expected > static_cast<std::int64_t>(maxBytes);
    };
    *running = http.send(
        std::move(request),
        [done = std::move(done), maxBytes](const HttpResponse& response) { done(pictureBytes(response, maxBytes)); },
        [running, tooLarge](std::int64_t received, std::int64_t expected) {
          if (!tooLarge(received, expected)) return;
          if (auto task = running->lock()) task->cancel();
        });
  };
}

}  // namespace oskit::ui
