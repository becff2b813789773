#pragma once
// What the share data container asks of whoever turns pages and switches the toolbar.

class gestureDelegate {
 public:
  virtual ~gestureDelegate() = default;
  virtual void pageNext() {}
  virtual void pagePrevious() {}
  virtual bool isDocChanged() { return false; }
  // Absent unless the receiver answers it.
  virtual bool respondsToChangeToolBarState() const { return false; }
  virtual void changeToolBarState(bool twoFingers) {}
};
