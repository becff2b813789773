#pragma once
// The player of a video file behind the player screen. Nothing here decodes or shows the video:
// the player keeps the file it was given and whether it plays, which is what the app asks of it.
#include <memory>
#include <string>

namespace oskit::media {

class AVPlayer {
 public:
  static std::shared_ptr<AVPlayer> playerWithURL(std::string url) { return std::make_shared<AVPlayer>(std::move(url)); }
  explicit AVPlayer(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  void play() { rate_ = 1; }
  void pause() { rate_ = 0; }
  // 0 paused, 1 playing.
  double rate() const { return rate_; }

 private:
  std::string url_;
  double rate_ = 0;
};

}  // namespace oskit::media
