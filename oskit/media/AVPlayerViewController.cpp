/*
 * Connects a player's pictures to an image view that fills the screen's view. The player and the
 * view can arrive in either order: setPlayer and viewDidLoad both call showPlayerPictures, which
 * does nothing until both exist.
 */
#include "oskit/media/AVPlayerViewController.h"

#include "oskit/ui/UIColor.h"

namespace oskit::media {

namespace {

ui::UIViewContentMode contentModeOf(AVLayerVideoGravity gravity) {
  switch (gravity) {
    case AVLayerVideoGravity::resizeAspectFill:
      return ui::UIViewContentMode::scaleAspectFill;
    case AVLayerVideoGravity::resize:
      return ui::UIViewContentMode::scaleToFill;
    case AVLayerVideoGravity::resizeAspect:
      break;
  }
  return ui::UIViewContentMode::scaleAspectFit;
}

}  // namespace

void AVPlayerViewController::setPlayer(std::shared_ptr<AVPlayer> player) {
  // The old player may live on elsewhere, and its handler would keep putting pictures into this
  // view.
  if (player_) player_->setPictureHandler(nullptr);
  player_ = std::move(player);
  showPlayerPictures();
}

void AVPlayerViewController::setVideoGravity(AVLayerVideoGravity gravity) {
  videoGravity_ = gravity;
  // Before the view is loaded the gravity is just stored, and viewDidLoad applies it.
  if (pictureView_) pictureView_->setContentMode(contentModeOf(gravity));
}

void AVPlayerViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::UIColor::blackColor());
  pictureView_ = std::make_shared<ui::UIImageView>(view()->bounds());
  pictureView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth | ui::UIViewAutoresizingFlexibleHeight);
  pictureView_->setClipsToBounds(true);
  pictureView_->setContentMode(contentModeOf(videoGravity_));
  view()->addSubview(pictureView_);
  showPlayerPictures();
}

void AVPlayerViewController::showPlayerPictures() {
  if (!player_ || !pictureView_) return;
  // The handler reports new pictures only, so a paused player's present one is set by hand.
  pictureView_->setImage(player_->currentPicture());
  // Held weakly, so that the player does not keep the image view alive.
  std::weak_ptr<ui::UIImageView> weakView = pictureView_;
  player_->setPictureHandler([weakView](const std::shared_ptr<ui::UIImage>& picture) {
    if (auto view = weakView.lock()) view->setImage(picture);
  });
}

}  // namespace oskit::media
