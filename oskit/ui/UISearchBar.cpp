/*
 * Builds a search bar from a text field and a Cancel button and passes their control events to the
 * bar's delegate. Each handler looks the delegate up when it fires, so changing the delegate needs
 * no rewiring. Showing Cancel sets a flag and the button's visibility, and the layout pass then
 * resizes the field.
 */
#include "oskit/ui/UISearchBar.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kMargin = 8;
constexpr CGFloat kCancelWidth = 60;
}  // namespace

// An empty frame keeps its origin but becomes 320 by 44.
UISearchBar::UISearchBar(CGRect frame)
    : UIView(frame.isEmpty() ? CGRectMake(frame.origin.x, frame.origin.y, 320, 44) : frame),
      field_(std::make_shared<UITextField>()), cancel_(UIButton::buttonWithType(UIButtonType::system)) {
  setBackgroundColor(UIColor::colorWithRGBHex(0xC9C9CE));
  field_->setBorderStyle(UITextBorderStyle::roundedRect);
  field_->setBackgroundColor(UIColor::whiteColor());
  field_->setFont(UIFont::systemFontOfSize(14));
  field_->setReturnKeyType(UIReturnKeyType::search);
  field_->setPlaceholder("Search");
  cancel_->setTitle_forState("Cancel", UIControlStateNormal);
  cancel_->setHidden(true);
  addSubview(field_);
  addSubview(cancel_);
  wire();
}

void UISearchBar::wire() {
  // Wraps a delegate call as a control handler that does nothing when the delegate is gone.
  auto report = [this](auto call) {
    return [this, call](UIControl&) {
      if (auto d = delegate()) call(*d);
    };
  };
  field_->addTarget_action_forControlEvents(
      report([this](UISearchBarDelegate& d) { d.searchBar_textDidChange(*this, field_->text()); }),
      UIControlEventEditingChanged);
  field_->addTarget_action_forControlEvents(
      report([this](UISearchBarDelegate& d) { d.searchBarTextDidBeginEditing(*this); }), UIControlEventEditingDidBegin);
  field_->addTarget_action_forControlEvents(
      report([this](UISearchBarDelegate& d) { d.searchBarTextDidEndEditing(*this); }), UIControlEventEditingDidEnd);
  field_->addTarget_action_forControlEvents(
      report([this](UISearchBarDelegate& d) { d.searchBarSearchButtonClicked(*this); }),
      UIControlEventEditingDidEndOnExit);
  cancel_->addTarget_action_forControlEvents(
      report([this](UISearchBarDelegate& d) { d.searchBarCancelButtonClicked(*this); }), UIControlEventTouchUpInside);
}

void UISearchBar::setShowsCancelButton_animated(bool shows, bool) {
  showsCancel_ = shows;
  cancel_->setHidden(!shows);
  // The field's width depends on the flag, so it has to be laid out again.
  setNeedsLayout();
}

void UISearchBar::layoutSubviews() {
  CGRect b = bounds();
  // In a bar of 320 by 44 the field is 304 wide, or 244 with Cancel shown; it then ends at 252,
  // one margin before the button at 260.
  CGFloat right = showsCancel_ ? kCancelWidth : 0;
  field_->setFrame({{kMargin, kMargin}, {b.size.width - 2 * kMargin - right, b.size.height - 2 * kMargin}});
  cancel_->setFrame({{b.size.width - kCancelWidth, 0}, {kCancelWidth, b.size.height}});
}

}  // namespace oskit::ui
