#pragma once
// Told of every press on the conference screen's top bar; the screen acts on the button's tag.
namespace oskit::ui {
class UIButton;
}

class ConfMenuDelegate {
 public:
  virtual ~ConfMenuDelegate() = default;
  virtual void confMenuButtonClick(oskit::ui::UIButton& button) = 0;
};
