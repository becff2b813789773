#pragma once
// The platform's full-screen video player screen: a black page over its player, presented by
// the app. How the picture fills the screen is kept as the app set it.
#include <memory>

#include "oskit/media/AVPlayer.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::media {

enum class AVLayerVideoGravity { resizeAspect, resizeAspectFill, resize };

class AVPlayerViewController : public ui::UIViewController {
  OSKIT_CLASS(AVPlayerViewController, ui::UIViewController)

 public:
  const std::shared_ptr<AVPlayer>& player() const { return player_; }
  void setPlayer(std::shared_ptr<AVPlayer> player) { player_ = std::move(player); }
  AVLayerVideoGravity videoGravity() const { return videoGravity_; }
  void setVideoGravity(AVLayerVideoGravity gravity) { videoGravity_ = gravity; }

  void viewDidLoad() override { view()->setBackgroundColor(ui::UIColor::blackColor()); }

 private:
  std::shared_ptr<AVPlayer> player_;
  AVLayerVideoGravity videoGravity_ = AVLayerVideoGravity::resizeAspect;
};

}  // namespace oskit::media
