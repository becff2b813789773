#pragma once
// A small pop-up over the video with two buttons, "hide my video" and "turn my camera off";
// it goes away by itself three seconds after it was last shown or used. Main thread only.
#include <memory>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class ControlLoaclVideoViewDelegate;

class ControlLoaclVideoView {
 public:
  static constexpr long kShowButtonTag = 1, kCameraButtonTag = 2;
  static constexpr int64_t kHideAfterMillis = 3000;

  ControlLoaclVideoView() = default;
  ~ControlLoaclVideoView();
  ControlLoaclVideoView(const ControlLoaclVideoView&) = delete;
  ControlLoaclVideoView& operator=(const ControlLoaclVideoView&) = delete;

  // Builds the pop-up with its top-right corner at the rectangle's origin; once only.
  void initView(oskit::ui::CGRect aPlace);
  void showLocalVideoViewWithParentView_WithEnable_WithShow(const std::shared_ptr<oskit::ui::UIView>& aParent,
                                                            bool aEnable, bool aShow);
  void hideVideoControl();
  void displayerLocalVideo(oskit::ui::UIButton& aButton);
  void turnoffVideoCapture();

  ControlLoaclVideoViewDelegate* localVideoViewDelegate() const { return _localVideoViewDelegate; }
  void setLocalVideoViewDelegate(ControlLoaclVideoViewDelegate* aDelegate) { _localVideoViewDelegate = aDelegate; }
  const std::shared_ptr<oskit::ui::UIImageView>& imageViewVideoControl() const { return _imageViewVideoControl; }

 private:
  void addButton(long aTag, double aY, const char* aText);
  void scheduleHide();

  std::shared_ptr<oskit::ui::UIImageView> _imageViewVideoControl;
  ControlLoaclVideoViewDelegate* _localVideoViewDelegate = nullptr;
};
