#pragma once
// The settings panel's two buttons, passed to the conference screen.
class ConfSetMainViewController;

class ISetDelegate {
 public:
  virtual ~ISetDelegate() = default;
  virtual void ISetSink_showExitConfAlert(ConfSetMainViewController& panel) = 0;
  virtual void ISetSink_show3rdPopView(ConfSetMainViewController& panel) = 0;
};
