/*
 * Builds a small pane with two labelled buttons once, then attaches it to a parent view on demand
 * and detaches it when a timer on the main queue runs out. The pane's hidden flag doubles as the
 * "not attached" state that showing and hiding test. Button presses go to the delegate, which is
 * not owned and may be null. initView has to run first, since showing does nothing without a pane.
 */
#include "DEVoviVIRER/src/conf/ui/video/ControlLoaclVideoView.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/video/ControlLoaclVideoViewDelegate.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"

using namespace oskit::ui;

namespace {
// Names the pending hide call; booking and cancelling must use the same name to meet.
const char* const kControlLoaclVideoHide = "hideVideoControl";

CGSize ControlLoaclVideoImageSize(const std::string& aName) {
  auto image = DEVoviVIRERBundleImage(aName);
  return image ? image->size() : CGSize{};
}
}  // namespace

ControlLoaclVideoView::~ControlLoaclVideoView() {
  oskit::MainQueue::cancelPerform(this, kControlLoaclVideoHide);
  // The button actions capture this, so a pane still on screen must not stay behind in its parent.
  if (_imageViewVideoControl && !_imageViewVideoControl->isHidden()) _imageViewVideoControl->removeFromSuperview();
}

void ControlLoaclVideoView::initView(CGRect aPlace) {
  if (_imageViewVideoControl) return;
  auto background = DEVoviVIRERBundleImage("bg_video_control");
  const CGSize size = background ? background->size() : CGSize{};
  // Only the origin of aPlace counts. With a background 120 wide and an origin of (300, 50), the
  // pane starts at x = 180 and ends at x = 300.
  _imageViewVideoControl = std::make_shared<UIImageView>(CGRect{{aPlace.origin.x - size.width, aPlace.origin.y}, size});
  _imageViewVideoControl->setImage(background);
  _imageViewVideoControl->setBackgroundColor(UIColor::clearColor());
  _imageViewVideoControl->setUserInteractionEnabled(true);
  _imageViewVideoControl->setClipsToBounds(true);
  // The rows follow the background's height: at 80 high the buttons start at y = 20 and y = 48.
  addButton(kShowButtonTag, size.height / 4, "关闭本地显示");
  addButton(kCameraButtonTag, 3 * size.height / 5, "关闭摄像头");
  _imageViewVideoControl->setHidden(true);
}

void ControlLoaclVideoView::addButton(long aTag, double aY, const char* aText) {
  const CGSize pane = _imageViewVideoControl->frame().size;
  const CGSize buttonSize = ControlLoaclVideoImageSize("bg_video_control_no_selected");
  auto button = std::make_shared<UIButton>(CGRect{{pane.width / 10, aY}, buttonSize});
  // The tag is how showLocalVideoViewWithParentView_WithEnable_WithShow later tells the two
  // buttons apart.
  button->setTag(aTag);
  button->setImage_forState(DEVoviVIRERBundleImage("bg_video_control_no_selected"), UIControlStateNormal);
  button->setImage_forState(DEVoviVIRERBundleImage("bg_video_control_selected"), UIControlStateSelected);
  button->setSelected(false);
  if (aTag == kShowButtonTag) {
    button->addTarget_action_forControlEvents(
        [this](UIControl& control) { displayerLocalVideo(static_cast<UIButton&>(control)); }, UIControlEventTouchUpInside);
  } else {
    button->addTarget_action_forControlEvents([this](UIControl&) { turnoffVideoCapture(); }, UIControlEventTouchUpInside);
  }
  auto label = std::make_shared<UILabel>(CGRect{{pane.width / 3, aY}, {2 * pane.width / 3, buttonSize.height}});
  label->setText(aText);
  label->setTextColor(UIColor::whiteColor());
  label->setFont(UIFont::systemFontOfSize(12));
  _imageViewVideoControl->addSubview(button);
  _imageViewVideoControl->addSubview(label);
}

void ControlLoaclVideoView::showLocalVideoViewWithParentView_WithEnable_WithShow(const std::shared_ptr<UIView>& aParent,
                                                                               bool aEnable, bool aShow) {
  if (!_imageViewVideoControl) return;
  // While the pane is already up, the parent and both flags are ignored and only the timer
  // restarts. A null parent leaves it hidden.
  if (_imageViewVideoControl->isHidden() && aParent) {
    for (const auto& child : _imageViewVideoControl->subviews()) {
      if (auto button = std::dynamic_pointer_cast<UIButton>(child)) {
        // The show button takes aShow, the camera button aEnable, and a button with another tag
        // would be unselected.
        button->setSelected(button->tag() == kShowButtonTag ? aShow : button->tag() == kCameraButtonTag && aEnable);
      }
    }
    aParent->addSubview(_imageViewVideoControl);
    _imageViewVideoControl->setHidden(false);
  }
  scheduleHide();
}

void ControlLoaclVideoView::scheduleHide() {
  // Dropping the pending call first makes the time count from the last use: shown at 0 s and
  // pressed at 2 s, the pane goes at 5 s, not 3 s.
  oskit::MainQueue::cancelPerform(this, kControlLoaclVideoHide);
  oskit::MainQueue::performAfter(this, kControlLoaclVideoHide, kHideAfterMillis, [this] { hideVideoControl(); });
}

void ControlLoaclVideoView::hideVideoControl() {
  if (!_imageViewVideoControl || _imageViewVideoControl->isHidden()) return;
  // Detaching and hiding belong together: a pane detached but not marked hidden would never be
  // attached again.
  _imageViewVideoControl->removeFromSuperview();
  _imageViewVideoControl->setHidden(true);
}

void ControlLoaclVideoView::displayerLocalVideo(UIButton& aButton) {
  aButton.setSelected(!aButton.isSelected());
  // The call carries no state and is the same whichever way the button was toggled.
  if (_localVideoViewDelegate) _localVideoViewDelegate->hideLocalVideo();
  scheduleHide();
}

// Leaves the button's state and the hide timer alone; the button is set from aEnable the next time
// the pane goes from hidden to shown.
void ControlLoaclVideoView::turnoffVideoCapture() {
  if (_localVideoViewDelegate) _localVideoViewDelegate->closeLocalVideo();
}
