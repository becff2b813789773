#pragma once

// Told when the handle has slid the tool panel away.
class TouchEventDelegate {
 public:
  virtual ~TouchEventDelegate() = default;
  virtual void pushAnnotationTool() {}
};
