/*
 * Builds, lays out and paints one table row. Labels and picture join the content view on first
 * use, and the setters that change subviews only ask for layout. layoutSubviews then works inward
 * from the right edge: accessory, content view, picture, labels, and last the action buttons over
 * the right end. drawRect paints what has no view of its own: selection fill, separator and
 * accessory mark. The two share the margin and the accessory type, so a change to one usually
 * needs the other to follow.
 */
#include "oskit/ui/UITableViewCell.h"

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kAccessoryWidth = 33;
constexpr CGFloat kMargin = 15;
}  // namespace

// The 320 by 44 frames are only a start; layoutSubviews refits the content view to the current
// bounds. The content view exists from here on, so the lazy accessors add to it without a null
// check.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<UIView>(CGRectMake(0, 0, 320, 44))) {
  setBackgroundColor(UIColor::whiteColor());
  addSubview(contentView_);
}

// Asking for the label is what creates it, so even a plain read adds a subview. Code that only
// wants to know whether there is a title tests the member instead, as displayedText and
// layoutSubviews do.
const std::shared_ptr<UILabel>& UITableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<UILabel>();
    textLabel_->setFont(UIFont::systemFontOfSize(17));
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

const std::shared_ptr<UILabel>& UITableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<UILabel>();
    bool subtitle = style_ == UITableViewCellStyle::subtitle;
    detailTextLabel_->setFont(UIFont::systemFontOfSize(subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(subtitle ? UIColor::blackColor() : UIColor::colorWithRGBHex(0x8E8E93));
    if (style_ == UITableViewCellStyle::value1) detailTextLabel_->setTextAlignment(NSTextAlignment::right);
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

const std::shared_ptr<UIImageView>& UITableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<UIImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

// The old view must leave the hierarchy before its pointer is replaced, or it would stay on
// screen. Null removes the accessory view and lets the accessory type show again.
void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts it behind the content view, which the constructor added.
  if (backgroundView_) insertSubview_atIndex(backgroundView_, 0);
  setNeedsLayout();
}

// Joins title and detail with one space; "Name" and "Ann" give "Name Ann". With an empty title the
// detail stands alone, without a leading space.
std::string UITableViewCell::displayedText() const {
  std::string text = textLabel_ ? textLabel_->text() : "";
  if (detailTextLabel_ && !detailTextLabel_->text().empty()) text += (text.empty() ? "" : " ") + detailTextLabel_->text();
  return text;
}

void UITableViewCell::layoutSubviews() {
  CGRect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  CGFloat accessory = 0;
  // An accessory view wins over the accessory type. In a 320 wide row a 50 wide view sits at 320 -
  // 15 - 50 = 255, and the content is 320 - 65 = 255 wide, so it ends where the accessory begins.
  if (accessoryView_) {
    CGRect f = accessoryView_->frame();
    accessory = f.size.width + kMargin;
    accessoryView_->setFrame({{b.size.width - kMargin - f.size.width, (b.size.height - f.size.height) / 2}, f.size});
  } else if (accessoryType_ != UITableViewCellAccessoryType::none) {
    accessory = kAccessoryWidth;
  }
  CGRect content{{0, 0}, {b.size.width - accessory, b.size.height}};
  contentView_->setFrame(content);

  CGFloat x = kMargin;
  // The picture keeps its own size and is centred vertically. One 40 wide moves the text to 15 +
  // 40 + 15 = 70; an image view without an image leaves it at 15.
  if (imageView_ && imageView_->image()) {
    CGSize s = imageView_->image()->size();
    imageView_->setFrame({{kMargin, (content.size.height - s.height) / 2}, s});
    x = kMargin + s.width + kMargin;
  }
  // Clamped because a wide picture in a narrow row would make it negative. With a drawn accessory
  // in a 320 wide row the content is 287, so the text gets 287 - 15 - 15 = 257.
  CGFloat width = std::max(0.0, content.size.width - x - kMargin);
  bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
  // The detail keeps its whole text up to half the row; the title takes the rest.
  CGFloat detailWidth = hasDetail ? std::min(width / 2, detailTextLabel_->sizeThatFits({0, 0}).width) : 0;
  if (textLabel_) {
    // In a 44 high row the title spans 2 to 23 and the detail 24 to 40. An empty detail drops to
    // the last branch, which gives the title the full height.
    if (style_ == UITableViewCellStyle::subtitle && hasDetail)
      textLabel_->setFrame({{x, content.size.height / 2 - 20}, {width, 21}});
    else if (style_ == UITableViewCellStyle::value1 && hasDetail)
      textLabel_->setFrame({{x, 0}, {width - detailWidth - kMargin, content.size.height}});
    else
      textLabel_->setFrame({{x, 0}, {width, content.size.height}});
  }
  if (detailTextLabel_) {
    if (style_ == UITableViewCellStyle::subtitle)
      detailTextLabel_->setFrame({{x, content.size.height / 2 + 2}, {width, 16}});
    else
      detailTextLabel_->setFrame({{x + width - detailWidth, 0}, {detailWidth, content.size.height}});
  }
  // Runs from the last button to the first so that they read left to right in list order. Widths
  // 80 and 60 in a 320 wide row put the second at 260 and the first at 180. Widths are kept and
  // heights stretched to the row.
  CGFloat right = b.size.width;
  for (auto it = actionButtons_.rbegin(); it != actionButtons_.rend(); ++it) {
    CGFloat w = (*it)->frame().size.width;
    right -= w;
    (*it)->setFrame({{right, 0}, {w, b.size.height}});
  }
}

// Positions come from the edges of rect, so it has to cover the whole row. The selection fill goes
// first, or it would hide the separator.
void UITableViewCell::drawRect(CGContext& context, CGRect rect) const {
  if (selected_ && selectionStyle_ != UITableViewCellSelectionStyle::none) {
    context.setFillColor(UIColor::colorWithRGBHex(0xD9D9D9));
    context.fillRect(rect);
  }
  if (separatorColor_) {
    context.setFillColor(*separatorColor_);
    context.fillRect({{rect.minX() + separatorInset_.left, rect.maxY() - 0.5},
                      {rect.size.width - separatorInset_.left - separatorInset_.right, 0.5}});
  }
  if (accessoryView_ || accessoryType_ == UITableViewCellAccessoryType::none) return;
  // In a 320 wide row x is 297, so the marks lie between 291 and 303, right of the content, which
  // ends at 287.
  CGFloat x = rect.maxX() - kMargin - 8, y = rect.midY();
  context.setStrokeColor(UIColor::colorWithRGBHex(0xC7C7CC));
  context.setLineWidth(2);
  context.beginPath();
  if (accessoryType_ == UITableViewCellAccessoryType::checkmark) {
    // Replaces the grey set above; the fixed colour serves only when there is no tint.
    context.setStrokeColor(tintColor().value_or(UIColor::colorWithRGBHex(0x007AFF)));
    context.moveToPoint(x - 6, y);
    context.addLineToPoint(x - 2, y + 4);
    context.addLineToPoint(x + 6, y - 5);
  } else {
    context.moveToPoint(x, y - 6);
    context.addLineToPoint(x + 6, y);
    context.addLineToPoint(x, y + 6);
  }
  context.strokePath();
}

// Each button needs its width set beforehand, as layout keeps it. Earlier buttons are removed
// first, and layout runs at once so the new ones are in place on return.
void UITableViewCell::showActionButtons(std::vector<std::shared_ptr<UIView>> buttons) {
  hideActionButtons();
  actionButtons_ = std::move(buttons);
  for (auto& b : actionButtons_) addSubview(b);
  setNeedsLayout();
  layoutIfNeeded();
}

// No other frame in the row depends on the buttons, so this asks for no layout.
void UITableViewCell::hideActionButtons() {
  for (auto& b : actionButtons_) b->removeFromSuperview();
  actionButtons_.clear();
}

}  // namespace oskit::ui
