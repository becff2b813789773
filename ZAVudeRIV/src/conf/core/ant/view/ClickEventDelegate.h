#pragma once
// The receiver of the document browser's button clicks.

class ClickEventDelegate {
 public:
  virtual ~ClickEventDelegate() = default;
  virtual void ButtonClick() {}
};
