/*
 * Rebuilds the bar's subviews from the top item at each layout and draws the background behind
 * them. Setting the items, or a change in the observed top item, only asks for a layout; the
 * layout then places the left side, the right side and last the title, because the title gets the
 * room the two sides leave. Buttons made here run the bar item's own action, or the bar's back
 * action for the back button.
 */
#include "oskit/ui/UINavigationBar.h"

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kMargin = 8;
}

UINavigationBar::UINavigationBar(CGRect frame) : UIView(frame) {
  setBackgroundColor(std::nullopt);
  setTintColor(UIColor::colorWithRGBHex(0x007AFF));
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items) {
  items_ = std::move(items);
  for (auto& item : items_) item->setChangeObserver(nullptr);
  // Of the new items only the top one reports its changes, since the layout is built around it.
  if (auto top = topItem()) top->setChangeObserver([this] { setNeedsLayout(); });
  setNeedsLayout();
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
  // A custom view is used as it is, with its own size and touch handling; the styling and action
  // below apply only to plain items.
  if (item->customView()) return item->customView();
  auto button = UIButton::buttonWithType(UIButtonType::system);
  button->setTitle_forState(item->title(), UIControlStateNormal);
  button->setImage_forState(item->image(), UIControlStateNormal);
  button->setTitleColor_forState(tintColor().value_or(UIColor::blackColor()), UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
  button->setEnabled(item->isEnabled());
  // The button holds its bar item weakly, so a tap after the item is gone does nothing.
  std::weak_ptr<UIBarButtonItem> weak = item;
  button->addTarget_action_forControlEvents(
      [weak](UIControl&) {
        if (auto i = weak.lock()) i->performAction();
      },
      UIControlEventTouchUpInside);
  button->sizeToFit();
  CGRect f = button->frame();
  // Ten points of slack around the content, but at least 44 wide: content of 20 gives 44, content
  // of 50 gives 60.
  button->setFrame({f.origin, {std::max(f.size.width + 10, 44.0), kHeight}});
  return button;
}

// Needs a back item, as the previous item is read without a check; the layout calls this only when
// there is one. The title comes from that item's back bar button if it has one, even an empty
// title, then from its own title, then from the word "Back".
std::shared_ptr<UIButton> UINavigationBar::backButton() {
  auto previous = backItem();
  std::string title = "Back";
  if (previous->backBarButtonItem()) title = previous->backBarButtonItem()->title();
  else if (!previous->title().empty()) title = previous->title();
  auto button = UIButton::buttonWithType(UIButtonType::system);
  button->setTitle_forState("< " + title, UIControlStateNormal);
  button->setTitleColor_forState(tintColor().value_or(UIColor::blackColor()), UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
  button->setAccessibilityLabel("Back");
  button->addTarget_action_forControlEvents(
      [this](UIControl&) {
        if (backAction_) backAction_();
      },
      UIControlEventTouchUpInside);
  // The previous screen's title may be a name of any length: it is cut at the tail.
  button->titleLabel()->setExpectsTruncation(true);
  button->sizeToFit();
  // At most 120 wide, so a long previous title cannot push the bar's own title away: text of 80
  // gives 90, text of 150 gives 120.
  button->setFrame({{0, 0}, {std::min(button->frame().size.width + 10, 120.0), kHeight}});
  return button;
}

void UINavigationBar::layoutSubviews() {
  // The loop runs over a copy of the list, because removing a view changes the list it came from.
  for (auto& sub : std::vector<std::shared_ptr<UIView>>(subviews())) sub->removeFromSuperview();
  titleView_.reset();
  auto item = topItem();
  if (!item) return;
  CGFloat w = bounds().size.width, h = bounds().size.height;

  CGFloat left = kMargin;
  auto place = [&](const std::shared_ptr<UIView>& view, CGFloat x) {
    CGRect f = view->frame();
    view->setFrame({{x, (h - f.size.height) / 2}, f.size});
    addSubview(view);
  };
  if (!item->leftBarButtonItems().empty()) {
    for (const auto& barItem : item->leftBarButtonItems()) {
      auto view = viewForItem(barItem);
      place(view, left);
      left += view->frame().size.width;
    }
  } else if (backItem() && !item->hidesBackButton()) {
    auto back = backButton();
    place(back, left);
    left += back->frame().size.width;
  }
  // Right items are placed from the edge inwards, so the first one is outermost. In a 320 wide bar
  // the edge is 312; widths of 44 and 50 start at 268 and 218.
  CGFloat right = w - kMargin;
  for (const auto& barItem : item->rightBarButtonItems()) {
    auto view = viewForItem(barItem);
    right -= view->frame().size.width;
    place(view, right);
  }

  if (item->titleView()) {
    titleView_ = item->titleView();
    CGRect f = titleView_->frame();
    // Centred on the bar when the side items leave room, else between them.
    CGFloat x = std::clamp((w - f.size.width) / 2, left, std::max(left, right - f.size.width));
    place(titleView_, x);
    return;
  }
  auto label = std::make_shared<UILabel>();
  label->setText(item->title());
  label->setFont(titleFont_);
  label->setTextColor(titleColor_);
  label->setTextAlignment(NSTextAlignment::center);
  // Centred on the bar when the side items leave room, else in the room between them; a title
  // longer than that room (a name) is cut at the tail.
  label->setExpectsTruncation(true);
  // Never negative, even when the side items overlap, so the label's width is valid; a title wider
  // than the room gets exactly the room.
  CGFloat room = std::max(0.0, right - left);
  CGFloat width = std::min(label->sizeThatFits({room, h}).width, room);
  CGFloat x = std::clamp((w - width) / 2, left, std::max(left, right - width));
  label->setFrame({{x, 0}, {width, h}});
  titleView_ = label;
  addSubview(label);
}

void UINavigationBar::drawRect(CGContext& context, CGRect rect) const {
  // The bar's background reaches up under the status bar.
  CGRect background{{rect.origin.x, rect.origin.y - kStatusBarHeight}, {rect.size.width, rect.size.height + kStatusBarHeight}};
  if (backgroundImage_) {
    context.drawImage_inRect(*backgroundImage_, background);
  } else {
    context.setFillColor(barTintColor_.value_or(UIColor::colorWithRGBHex(0xF7F7F7)));
    context.fillRect(background);
  }
  // Setting a shadow image turns off the half-point line along the bottom edge.
  if (!shadowImage_) {
    context.setFillColor(UIColor::colorWithWhite_alpha(0, 0.3));
    context.fillRect({{rect.origin.x, rect.maxY() - 0.5}, {rect.size.width, 0.5}});
  }
}

}  // namespace oskit::ui
