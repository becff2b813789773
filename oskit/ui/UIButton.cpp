/*
 * Picks a button's title, colour and images by control state and places them. Setters for title,
 * colour and image, as well as state changes, go through refreshContent, which copies the entries
 * for the current state into the label and image view and asks for layout. layoutSubviews then
 * measures both, sets them side by side in the content box and applies their own insets. The
 * background picture takes another path: drawRect looks it up while drawing.
 */
#include "oskit/ui/UIButton.h"

#include <algorithm>
#include <cmath>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
const UIColor kSystemTint = UIColor::colorWithRGBHex(0x007AFF);

// Edge insets of the image or the title move it within the content box rather than shrink it:
// by the difference of the two opposite insets, halved where the content is centred. Filling
// content is shrunk by them.
CGRect offsetByInsets(CGRect frame, UIEdgeInsets insets, UIControlContentHorizontalAlignment horizontal,
                      UIControlContentVerticalAlignment vertical) {
  // With a left inset of 10 and a right inset of 0, left-aligned content moves by 10, centred
  // content by 5 and right-aligned content not at all.
  switch (horizontal) {
    case UIControlContentHorizontalAlignment::left: frame.origin.x += insets.left; break;
    case UIControlContentHorizontalAlignment::right: frame.origin.x -= insets.right; break;
    case UIControlContentHorizontalAlignment::fill:
      frame.origin.x += insets.left;
      frame.size.width = std::max(0.0, frame.size.width - insets.left - insets.right);
      break;
    default: frame.origin.x += (insets.left - insets.right) / 2; break;
  }
  switch (vertical) {
    case UIControlContentVerticalAlignment::top: frame.origin.y += insets.top; break;
    case UIControlContentVerticalAlignment::bottom: frame.origin.y -= insets.bottom; break;
    // Any other vertical alignment is handled as centred and keeps its height.
    default: frame.origin.y += (insets.top - insets.bottom) / 2; break;
  }
  return frame;
}
// The image stays within the content box cut by its own insets, which a cell uses to pin the
// image to one place: centring the image and a long title together would otherwise push it out
// of that box. A box narrower or lower than the image does not move it.
CGRect keptInBox(CGRect frame, CGRect box) {
  // The size test also guards std::clamp, whose lower bound must not exceed its upper one. In a
  // box from 0 to 100, an image 20 wide at -15 moves to 0, and one at 95 moves to 80.
  if (frame.size.width <= box.size.width)
    frame.origin.x = std::clamp(frame.origin.x, box.minX(), box.maxX() - frame.size.width);
  if (frame.size.height <= box.size.height)
    frame.origin.y = std::clamp(frame.origin.y, box.minY(), box.maxY() - frame.size.height);
  return frame;
}
}  // namespace

UIButton::UIButton(CGRect frame)
    : UIControl(frame), titleLabel_(std::make_shared<UILabel>()), imageView_(std::make_shared<UIImageView>()) {
  setOpaque(false);
  titleLabel_->setFont(UIFont::systemFontOfSize(15));
  titleLabel_->setTextAlignment(NSTextAlignment::center);
  imageView_->setContentMode(UIViewContentMode::center);
  titleColors_[UIControlStateNormal] = UIColor::whiteColor();
  // The image goes in first, so the title lies above it where insets make them overlap.
  addSubview(imageView_);
  addSubview(titleLabel_);
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
  auto button = std::make_shared<UIButton>();
  button->type_ = type;
  // Only the system type gets colours of its own. They go straight into the table, and the label
  // takes them up at the next refreshContent, for instance when a title is set.
  if (type == UIButtonType::system) {
    button->titleColors_[UIControlStateNormal] = kSystemTint;
    button->titleColors_[UIControlStateDisabled] = UIColor::colorWithWhite_alpha(0.5, 0.5);
  }
  return button;
}

// Selected and highlighted together tries that pair, then selected, then normal. Selected and
// disabled together, with no entry of its own, goes straight to normal and does not try either bit
// alone. An entry that holds nothing still counts as found and ends the search.
template <class V>
std::optional<V> UIButton::lookup(const std::map<unsigned, V>& table, unsigned state) {
  // The exact state, then the state without highlight, then normal.
  for (unsigned s : {state, state & ~unsigned(UIControlStateHighlighted), unsigned(UIControlStateNormal)}) {
    auto it = table.find(s);
    if (it != table.end()) return it->second;
  }
  return std::nullopt;
}

void UIButton::setTitle_forState(std::optional<std::string> title, unsigned state) {
  titles_[state] = std::move(title);
  refreshContent();
}

std::optional<std::string> UIButton::titleForState(unsigned state) const {
  // The result is an optional within an optional: the outer one is empty when no entry was found,
  // the inner one when the entry says there is no title. Both are returned as no title.
  auto found = lookup(titles_, state);
  return found ? *found : std::nullopt;
}

void UIButton::setTitleColor_forState(const UIColor& color, unsigned state) {
  titleColors_[state] = color;
  refreshContent();
}

UIColor UIButton::titleColorForState(unsigned state) const {
  return lookup(titleColors_, state).value_or(UIColor::whiteColor());
}

void UIButton::setImage_forState(std::shared_ptr<UIImage> image, unsigned state) {
  images_[state] = std::move(image);
  refreshContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
  return lookup(images_, state).value_or(nullptr);
}

void UIButton::setBackgroundImage_forState(std::shared_ptr<UIImage> image, unsigned state) {
  backgroundImages_[state] = std::move(image);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

void UIButton::setEnabled(bool on) {
  // The base class takes the flag first, because refreshContent chooses by state(). The same order
  // holds in setSelected and setHighlighted.
  UIControl::setEnabled(on);
  refreshContent();
}
void UIButton::setSelected(bool on) {
  UIControl::setSelected(on);
  refreshContent();
}
void UIButton::setHighlighted(bool on) {
  UIControl::setHighlighted(on);
  refreshContent();
}

void UIButton::refreshContent() {
  titleLabel_->setText(currentTitle());
  titleLabel_->setTextColor(titleColorForState(state()));
  imageView_->setImage(currentImage());
  // A new title or image may have another size, and layoutSubviews also decides which of the two
  // views is hidden.
  setNeedsLayout();
}

CGSize UIButton::sizeThatFits(CGSize) const {
  // Widths add up while the larger height counts: a 40 by 18 title, a 20 by 20 image and content
  // insets of 5 on each side give 70 by 30. Title and image insets are left out, and the offered
  // size is ignored.
  CGSize title = currentTitle().empty() ? CGSize{} : titleLabel_->sizeThatFits({0, 0});
  CGSize image = currentImage() ? currentImage()->size() : CGSize{};
  return {title.width + image.width + contentInsets_.left + contentInsets_.right,
          std::max(title.height, image.height) + contentInsets_.top + contentInsets_.bottom};
}

void UIButton::layoutSubviews() {

  CGRect content = UIEdgeInsetsInsetRect(bounds(), contentInsets_);
  CGSize image = currentImage() ? currentImage()->size() : CGSize{};
  CGSize title = currentTitle().empty() ? CGSize{} : titleLabel_->sizeThatFits({0, 0});
  // The title never runs past the content box, moved by its insets; it is cut with an ellipsis
  // instead.
  title.width = std::min(title.width, std::max(0.0, content.size.width - image.width - titleInsets_.left -
                                                       titleInsets_.right));
  // Uses the title width after the cut. In a box 100 wide starting at 0, a 20 wide image and a 40
  // wide title total 60, so centred they start at 20 and 40. A 90 wide title is cut to 80 and the
  // pair starts at 0.
  CGFloat total = image.width + title.width;
  CGFloat x = content.minX();
  switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::center: x = content.midX() - total / 2; break;
    case UIControlContentHorizontalAlignment::right: x = content.maxX() - total; break;
    // The remaining alignments, fill among them, start at the left edge of the box.
    default: break;
  }
  auto vertical = [&](CGFloat h) {
    switch (contentVerticalAlignment()) {
      case UIControlContentVerticalAlignment::top: return content.minY();
      case UIControlContentVerticalAlignment::bottom: return content.maxY() - h;
      default: return content.midY() - h / 2;
    }
  };
  CGRect imageFrame{{x, vertical(image.height)}, image};
  CGRect titleFrame{{x + image.width, vertical(title.height)}, title};
  // Without an image, a filling title gets the full width of the box, and the label's own text
  // alignment then decides where the text sits within it.
  if (contentHorizontalAlignment() == UIControlContentHorizontalAlignment::fill && image.width == 0)
    titleFrame = {{content.minX(), vertical(title.height)}, {content.size.width, title.height}};
  // The image is shifted by its insets before it is held in the box; the other order could push it
  // out again. The title is only shifted.
  imageView_->setFrame(keptInBox(offsetByInsets(imageFrame, imageInsets_, contentHorizontalAlignment(), contentVerticalAlignment()),
                                 UIEdgeInsetsInsetRect(content, imageInsets_)));
  titleLabel_->setFrame(offsetByInsets(titleFrame, titleInsets_, contentHorizontalAlignment(), contentVerticalAlignment()));
  imageView_->setHidden(!currentImage());
  titleLabel_->setHidden(currentTitle().empty());
}

void UIButton::drawRect(CGContext& context, CGRect rect) const {
  if (auto background = backgroundImageForState(state())) context.drawImage_inRect(*background, rect);
}

}  // namespace oskit::ui
