#pragma once
// The video area's view: the local pane (own camera, with the camera-switch button and a drag to
// move it as a thumbnail) and the remote pane above it, laid out by the split type: none, one
// pane filling the area, or two (remote full with a local thumbnail, or halves beside shared
// content). One pane can fill the area alone (full screen).
#include <cstdint>
#include <memory>

#include "DEVoviVIRER/src/conf/ui/video/VSupportView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIView.h"

class KVideoContainerView : public oskit::ui::UIView {
  OSKIT_CLASS(KVideoContainerView, UIView)

 public:
  enum SplitType : uint64_t { kSplitNone = 0, kSplitOne = 1, kSplitTwo = 2 };
  static constexpr double kNameFontSize = 16;
  static constexpr double kCameraButtonInset = 8;

  explicit KVideoContainerView(oskit::ui::CGRect aFrame);
  ~KVideoContainerView() override;

  const std::shared_ptr<VSupportView>& localSupportView() const { return _localSupportView; }
  const std::shared_ptr<VSupportView>& remoteSupportView() const { return _remoteSupportView; }
  // Ends full screen of the pane showing that uid; false when no such pane is full screen.
  bool hiddeFullScreenVideo(uint16_t aUid);
  void reSetVideoFullScreenState();
  void locateCameraBtn();
  void layoutSubviews() override;
  void capturePanGesture(oskit::ui::UIPanGestureRecognizer& aGesture);

  uint64_t videoSplitType() const { return _videoSplitType; }
  void setVideoSplitType(uint64_t aType) { _videoSplitType = aType; }
  oskit::ui::CGSize videoResolution() const { return _videoResolution; }
  void setVideoResolution(oskit::ui::CGSize aSize) { _videoResolution = aSize; }
  bool hasViewFullScreen() const { return _hasViewFullScreen; }
  void setHasViewFullScreen(bool aFullScreen) { _hasViewFullScreen = aFullScreen; }
  bool hasShareData() const { return _hasShareData; }
  void setHasShareData(bool aHasShareData) { _hasShareData = aHasShareData; }
  std::shared_ptr<oskit::ui::UIButton> cameraButton() const;
  const std::shared_ptr<oskit::ui::UIPanGestureRecognizer>& capturePanRecognizer() const { return _capturePanGesture; }

 private:
  void layoutFullScreen(oskit::ui::CGRect aBounds);
  void layoutSplit(oskit::ui::CGRect aBounds);

  oskit::ui::CGRect _preBounds;
  std::shared_ptr<VSupportView> _localSupportView;
  std::shared_ptr<VSupportView> _remoteSupportView;
  std::shared_ptr<oskit::ui::UIPanGestureRecognizer> _capturePanGesture;
  bool _hasViewFullScreen = false;
  bool _hasShareData = false;
  uint64_t _videoSplitType = kSplitNone;
  oskit::ui::CGSize _videoResolution;
};
