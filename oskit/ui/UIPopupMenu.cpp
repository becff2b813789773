/*
 * Covers a host view with a clear layer and puts a box of button rows below an anchor. Showing a
 * menu first closes one already open in that view, then builds the rows, sizes the box to the
 * widest and adds the menu on top. A row closes the menu before it runs its action, while a tap
 * that reaches the menu itself just closes it.
 */
#include "oskit/ui/UIPopupMenu.h"

#include <cmath>

#include "oskit/ui/UIButton.h"

namespace oskit::ui {

UIPopupMenu::UIPopupMenu(std::vector<UIPopupMenuItem> items)
    : items_(std::move(items)), box_(std::make_shared<UIView>()) {
  setOpaque(false);
  box_->setBackgroundColor(UIColor::colorWithRGBHex(0x4A4A4A));
  box_->layer().cornerRadius = 5;
  box_->setClipsToBounds(true);
  addSubview(box_);
}

std::shared_ptr<UIPopupMenu> UIPopupMenu::menuInView(UIView& view) {
  for (auto& sub : view.subviews())
    if (auto menu = std::dynamic_pointer_cast<UIPopupMenu>(sub)) return menu;
  return nullptr;
}

std::shared_ptr<UIPopupMenu> UIPopupMenu::showInView_fromRect(UIView& view, CGRect anchor,
                                                              std::vector<UIPopupMenuItem> items) {
  if (auto open = menuInView(view)) open->dismiss();
  auto menu = std::make_shared<UIPopupMenu>(std::move(items));
  menu->setFrame(view.bounds());
  // The menu owns the rows through its box, so a strong pointer in their actions would form a
  // cycle and keep the menu alive for good.
  std::weak_ptr<UIPopupMenu> weak = std::static_pointer_cast<UIPopupMenu>(menu->shared_from_this());
  constexpr CGFloat kTitleGap = 10;
  // The menu is as wide as its longest item needs, within the view.
  CGFloat width = kWidth;
  std::vector<std::shared_ptr<UIButton>> rows;
  for (size_t i = 0; i < menu->items_.size(); ++i) {
    auto row = std::make_shared<UIButton>();
    row->setTitle_forState(menu->items_[i].title, UIControlStateNormal);
    row->setImage_forState(UIImage::imageNamed(menu->items_[i].imageName), UIControlStateNormal);
    row->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
    row->setContentEdgeInsets({0, 14, 0, 10});
    row->setTitleEdgeInsets({0, kTitleGap, 0, 0});
    row->addTarget_action_forControlEvents(
        [weak, i](UIControl&) {
          auto self = weak.lock();
          if (!self) return;
          // Copied before closing, so the action no longer depends on the menu and may open
          // another one in the same view.
          auto action = self->items_[i].action;
          self->dismiss();
          if (action) action();
        },
        UIControlEventTouchUpInside);
    width = std::max(width, std::ceil(row->sizeThatFits({0, 0}).width + kTitleGap));
    rows.push_back(row);
  }
  // In a 320 point view a row that needs 400 gets 304; the cap never drops below kWidth.
  width = std::min(width, std::max(kWidth, view.bounds().size.width - 16));
  CGFloat height = kRowHeight * menu->items_.size();
  // Centres the box on the anchor but keeps 8 points to each side. In a 320 point view a 160 point
  // box under an anchor centred at 300 would start at 220 and is moved to 152. The inner max keeps
  // the clamp range valid in a narrow view.
  CGFloat x = std::clamp(anchor.midX() - width / 2, 8.0, std::max(8.0, view.bounds().size.width - width - 8));
  menu->box_->setFrame({{x, anchor.maxY() + 6}, {width, height}});
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i]->setFrame(CGRectMake(0, kRowHeight * i, width, kRowHeight));
    menu->box_->addSubview(rows[i]);
  }
  view.addSubview(menu);
  return menu;
}

void UIPopupMenu::dismiss() { removeFromSuperview(); }

bool UIPopupMenu::handleTap(CGPoint) {
  dismiss();
  return true;
}

}  // namespace oskit::ui
