#pragma once

// The annotation settings of the process.
class AntConfig {
 public:
  // Continued pen strokes are appended to the stroke they continue.
  bool handwriting() const { return handwriting_; }
  void setHandwriting(bool on) { handwriting_ = on; }

 private:
  bool handwriting_ = false;
};
