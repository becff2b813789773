#pragma once
// One video pane of the video area: a bordered view into which the video kit puts its render
// view, with a name label and a double tap that asks for full screen.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIView.h"

class VSupportViewDelegate;

class VSupportView : public oskit::ui::UIView {
  OSKIT_CLASS(VSupportView, UIView)

 public:
  // The subview with this tag keeps its own frame (the camera-switch button).
  static constexpr long kCameraButtonTag = 50;

  VSupportView();
  ~VSupportView() override;

  void setFontSize(double aPoints);
  void setVideoName_isShow(const std::string& aName, bool aShow);
  void layoutSubviews() override;
  // The double tap; ignored while the pane has no size.
  void handleDoubleTap();

  uint16_t uid() const { return _uid; }
  void setUid(uint16_t aUid) { _uid = aUid; }
  int64_t channelID() const { return _channelID; }
  void setChannelID(int64_t aChannelID) { _channelID = aChannelID; }
  bool bFullScreen() const { return _bFullScreen; }
  void setBFullScreen(bool aFullScreen) { _bFullScreen = aFullScreen; }
  VSupportViewDelegate* delegate() const { return _delegate; }
  void setDelegate(VSupportViewDelegate* aDelegate) { _delegate = aDelegate; }
  double borderWidth() const { return _borderWidth; }
  void setBorderWidth(double aPoints);
  oskit::ui::UIColor borderColor() const { return _borderColor; }
  void setBorderColor(const oskit::ui::UIColor& aColor);
  const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return _nameLabel; }
  const std::shared_ptr<oskit::ui::UITapGestureRecognizer>& doubleTapGesture() const { return _doubleTapGestrue; }

 private:
  oskit::ui::CGRect innerRect() const;

  std::shared_ptr<oskit::ui::UITapGestureRecognizer> _doubleTapGestrue;
  std::shared_ptr<oskit::ui::UILabel> _nameLabel;
  bool _bFullScreen = false;
  uint16_t _uid = 0;
  int64_t _channelID = 0;
  VSupportViewDelegate* _delegate = nullptr;
  double _borderWidth = 1;
  oskit::ui::UIColor _borderColor;
};
