#pragma once
// A pop-up menu of rows (picture and title) hanging from an anchor rectangle. A tap on a row
// closes the menu and runs the row's action; a tap anywhere else only closes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

struct UIPopupMenuItem {
  std::string title;
  std::string imageName;
  std::function<void()> action;
};

class UIPopupMenu : public UIView {
  OSKIT_CLASS(UIPopupMenu, UIView)

 public:
  static constexpr CGFloat kRowHeight = 44;
  static constexpr CGFloat kWidth = 160;  // the least; an item that needs more widens the menu

  explicit UIPopupMenu(std::vector<UIPopupMenuItem> items);

  // Covers the view; the menu box hangs below the anchor (in the view's coordinates).
  static std::shared_ptr<UIPopupMenu> showInView_fromRect(UIView& view, CGRect anchor,
                                                          std::vector<UIPopupMenuItem> items);
  // The menu showing in the view, if any.
  static std::shared_ptr<UIPopupMenu> menuInView(UIView& view);
  void dismiss();

  const std::vector<UIPopupMenuItem>& items() const { return items_; }
  const std::shared_ptr<UIView>& box() const { return box_; }
  bool handleTap(CGPoint point) override;

 private:
  std::vector<UIPopupMenuItem> items_;
  std::shared_ptr<UIView> box_;
};

}  // namespace oskit::ui
