/*
 * Arranges two video panes, the user's own and a remote one, inside one view. layoutSubviews
 * chooses between a full-screen layout and a split that depends on the split type and on whether
 * data is shared, then places the camera button over the own picture. A pane that gets no room is
 * given an empty frame but stays a subview. In the two-way split without shared data, the own
 * picture floats over the remote one and can be dragged.
 */
#include "DEVoviVIRER/src/conf/ui/video/KVideoContainerView.h"

#include <algorithm>

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "oskit/foundation/Logger.h"

using namespace oskit::ui;

namespace {
// The camera-switch picture's size; zero while the bundle has none.
CGSize KVideoContainerViewCameraImageSize() {
  auto image = DEVoviVIRERBundleImage("ic_camera_change");
  return image ? image->size() : CGSize{};
}
}  // namespace

KVideoContainerView::KVideoContainerView(CGRect aFrame) : UIView(aFrame) {
  setBackgroundColor(UIColor::blackColor());

  _localSupportView = std::make_shared<VSupportView>();
  auto cameraButton = std::make_shared<UIButton>(CGRect{{0, 0}, KVideoContainerViewCameraImageSize()});
  cameraButton->setBackgroundColor(UIColor::clearColor());
  cameraButton->setImage_forState(DEVoviVIRERBundleImage("ic_camera_change"), UIControlStateNormal);
  cameraButton->setImage_forState(DEVoviVIRERBundleImage("ic_camera_change_press"), UIControlStateSelected);
  cameraButton->setTag(VSupportView::kCameraButtonTag);
  _localSupportView->addSubview(cameraButton);
  _capturePanGesture = std::make_shared<UIPanGestureRecognizer>(
      [this](UIGestureRecognizer& gesture) { capturePanGesture(static_cast<UIPanGestureRecognizer&>(gesture)); });
  _localSupportView->addGestureRecognizer(_capturePanGesture);
  // Shown with the own video: until then a watched video has the area to itself.
  _localSupportView->setHidden(true);
  addSubview(_localSupportView);

  _remoteSupportView = std::make_shared<VSupportView>();
  addSubview(_remoteSupportView);
}

KVideoContainerView::~KVideoContainerView() {
  // The recognizer's handler captures this, so it must not stay on a pane that someone else still
  // holds.
  _localSupportView->removeGestureRecognizer(_capturePanGesture.get());
  _localSupportView->removeFromSuperview();
  _remoteSupportView->removeFromSuperview();
}

// Looked up by tag on each call instead of being kept in a member; null if the pane has no button
// with that tag.
std::shared_ptr<UIButton> KVideoContainerView::cameraButton() const {
  return std::dynamic_pointer_cast<UIButton>(_localSupportView->viewWithTag(VSupportView::kCameraButtonTag));
}

// Both the uid and the pane's own flag must match. Only flags change here; the frames move at the
// next layoutSubviews.
bool KVideoContainerView::hiddeFullScreenVideo(uint16_t aUid) {
  if (!_hasViewFullScreen) {
    OSKIT_LOG_INFO("%s do not hasViewFullScreen", __func__);
    return false;
  }
  for (VSupportView* pane : {_localSupportView.get(), _remoteSupportView.get()}) {
    if (pane->uid() == aUid && pane->bFullScreen()) {
      pane->setBFullScreen(false);
      _hasViewFullScreen = false;
      return true;
    }
  }
  return false;
}

void KVideoContainerView::reSetVideoFullScreenState() {
  _hasViewFullScreen = false;
  _localSupportView->setBFullScreen(false);
  _remoteSupportView->setBFullScreen(false);
}

void KVideoContainerView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  // An empty area has nothing to split, so it comes this way even when no pane is full screen.
  if (_hasViewFullScreen || area == CGRect{}) {
    // Nothing moved: the full-screen pane keeps its place.
    if (area == _preBounds) return;
    _preBounds = area;
    layoutFullScreen(area);
  } else {
    _preBounds = area;
    layoutSplit(area);
  }
  locateCameraBtn();
}

void KVideoContainerView::layoutFullScreen(CGRect aBounds) {
  // The remote pane is emptied first and gets the area back only if it is flagged. The own pane is
  // not emptied: unless flagged, it keeps its last frame.
  _remoteSupportView->setFrame({});
  if (_localSupportView->bFullScreen()) _localSupportView->setFrame(aBounds);
  if (_remoteSupportView->bFullScreen()) _remoteSupportView->setFrame(aBounds);
}

void KVideoContainerView::layoutSplit(CGRect aBounds) {
  const double width = aBounds.width(), height = aBounds.height();
  switch (_videoSplitType) {
    case kSplitTwo:
      _remoteSupportView->setFontSize(kNameFontSize);
      _localSupportView->setFontSize(kNameFontSize);
      // With shared data the panes are stacked in equal halves: in 400 x 800 the remote one takes
      // y 0 to 400 and the own one 400 to 800.
      if (_hasShareData) {
        _remoteSupportView->setFrame({{0, 0}, {width, height / 2}});
        _localSupportView->setFrame({{0, height / 2}, {width, height / 2}});
      } else {
        _remoteSupportView->setFrame(aBounds);
        const double thumbWidth = width / 4;
        // In an area of 400 x 800 with a 480 x 720 picture, the thumbnail is 100 wide, the ratio
        // 1.5 and the height 150, so it starts at y = 650. An unknown width gives a height of 0
        // instead of a division by zero.
        const double ratio = _videoResolution.width > 0 ? _videoResolution.height / _videoResolution.width : 0;
        const double thumbHeight = thumbWidth * ratio;
        _localSupportView->setFrame({{0, height - thumbHeight}, {thumbWidth, thumbHeight}});
        // The remote pane fills the area and was added last, so it would otherwise cover the
        // thumbnail.
        bringSubviewToFront(_localSupportView.get());
      }
      break;
    case kSplitOne:
      // One pane gets everything: the own one if it is visible, else the remote one. The
      // constructor starts with the own pane hidden.
      if (_localSupportView->isHidden()) {
        _localSupportView->setFrame({});
        _remoteSupportView->setFrame(aBounds);
        _remoteSupportView->setFontSize(kNameFontSize);
      } else {
        _localSupportView->setFrame(aBounds);
        _localSupportView->setFontSize(kNameFontSize);
        _remoteSupportView->setFrame({});
      }
      break;
    default:
      _localSupportView->setFrame({});
      _remoteSupportView->setFrame({});
      break;
  }
}

void KVideoContainerView::locateCameraBtn() {
  auto button = cameraButton();
  if (!button) return;
  const CGRect pane = _localSupportView->frame();
  const CGSize picture = _videoResolution;
  const CGSize image = KVideoContainerViewCameraImageSize();
  const double paneWidth = pane.width(), paneHeight = pane.height();
  // The button is drawn at half the image size, so this x leaves its right edge kCameraButtonInset
  // short of the pane's.
  double x = paneWidth - image.width / 2 - kCameraButtonInset, y = kCameraButtonInset;
  // Inside the top-right corner of the picture as drawn with aspect fit; without a known picture
  // size, of the pane.
  if (picture.width > 0 && picture.height > 0 && paneHeight > 0) {
    // A pane narrower in shape than the picture has bars above and below: 480 x 720 in 400 x 800
    // is drawn 400 x 600, so y moves down by 100.
    if (paneWidth / paneHeight < picture.width / picture.height) {
      y = (paneHeight - picture.height * paneWidth / picture.width) / 2 + kCameraButtonInset;
    } else {
      // Here the bars are at the sides: 480 x 720 in a pane of 800 x 600 is drawn 400 wide, so x
      // moves left by 200.
      x -= (paneWidth - picture.width * paneHeight / picture.height) / 2;
    }
  }
  button->setFrame({{x, y}, {image.width / 2, image.height / 2}});
  _localSupportView->bringSubviewToFront(button.get());
  // An empty pane would still leave the button with a size of its own, so it is hidden explicitly.
  button->setHidden(paneWidth == 0 || paneHeight == 0);
}

void KVideoContainerView::capturePanGesture(UIPanGestureRecognizer& aGesture) {
  // Only the floating thumbnail may be moved; in the other layouts the own pane has a fixed place.
  if (_videoSplitType != kSplitTwo || _hasShareData) return;
  const CGPoint move = aGesture.translationInView(this);
  CGPoint center = _localSupportView->center();
  center.x += move.x;
  center.y += move.y;
  const CGSize pane = _localSupportView->frame().size;
  const CGSize area = frame().size;
  // Keeps the whole thumbnail inside: at 100 x 150 in an area of 400 x 800, the centre stays
  // within x 50 to 350 and y 75 to 725. For a pane larger than the area the outer max wins, which
  // aligns its left or top edge.
  center.x = std::max(std::min(center.x, area.width - pane.width / 2), pane.width / 2);
  center.y = std::max(std::min(center.y, area.height - pane.height / 2), pane.height / 2);
  _localSupportView->setCenter(center);
  // The translation adds up over the gesture; without this reset the distance already applied
  // would be added again at the next callback.
  aGesture.setTranslation_inView({0, 0}, this);
}
