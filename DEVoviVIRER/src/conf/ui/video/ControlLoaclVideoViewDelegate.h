#pragma once
// What the own-video pop-up asks of its owner.
class ControlLoaclVideoViewDelegate {
 public:
  virtual ~ControlLoaclVideoViewDelegate() = default;
  virtual void hideLocalVideo() = 0;
  virtual void closeLocalVideo() = 0;
};
