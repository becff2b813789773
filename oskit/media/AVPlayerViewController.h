#pragma once
// The platform's full-screen video player screen: a black page that shows its player's pictures,
// placed as the video gravity says, as they come.
#include <memory>

#include "oskit/media/AVPlayer.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::media {

enum class AVLayerVideoGravity { resizeAspect, resizeAspectFill, resize };

class AVPlayerViewController : public ui::UIViewController {
  OSKIT_CLASS(AVPlayerViewController, ui::UIViewController)

 public:
  const std::shared_ptr<AVPlayer>& player() const { return player_; }
  void setPlayer(std::shared_ptr<AVPlayer> player);
  AVLayerVideoGravity videoGravity() const { return videoGravity_; }
  void setVideoGravity(AVLayerVideoGravity gravity);

  void viewDidLoad() override;

 private:
  void showPlayerPictures();

  std::shared_ptr<AVPlayer> player_;
  std::shared_ptr<ui::UIImageView> pictureView_;
  AVLayerVideoGravity videoGravity_ = AVLayerVideoGravity::resizeAspect;
};

}  // namespace oskit::media
