#pragma once
// A view that takes typed text while it has focus (text views, custom inputs).
#include <string>

namespace oskit::ui {

class UIKeyInput {
 public:
  virtual ~UIKeyInput() = default;
  virtual void insertText(const std::string& text) = 0;
  virtual void deleteBackward() = 0;
};

}  // namespace oskit::ui
