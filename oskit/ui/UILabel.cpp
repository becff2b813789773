/*
 * Lays out and draws text from the plain or attributed content and one shared style. Drawing, the
 * truncation test and the ink rectangle all go through effectiveStyle and then textBox, so they
 * agree on font and position; a change to one path must be made in the others. sizeThatFits
 * measures with the unshrunk font instead.
 */
#include "oskit/ui/UILabel.h"

#include <cmath>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

UILabel::UILabel(CGRect frame) : UIView(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  style_.numberOfLines = 1;
  style_.lineBreakMode = NSLineBreakMode::byTruncatingTail;
}

void UILabel::setText(std::string text) {
  // The two texts are kept in step: plain text drops the attributed one, which content would
  // otherwise prefer.
  text_ = std::move(text);
  attributedText_.reset();
}

void UILabel::setAttributedText(std::optional<NSAttributedString> text) {
  attributedText_ = std::move(text);
  text_ = attributedText_ ? attributedText_->string() : std::string();
}

NSAttributedString UILabel::content() const { return attributedText_ ? *attributedText_ : NSAttributedString(text_); }

std::string UILabel::displayedText() const { return text_; }

UIFont UILabel::effectiveFont() const {
  // Shrinking applies only to single-line labels that already have a width.
  if (!adjustsFontSize_ || style_.numberOfLines != 1 || bounds().size.width <= 0) return style_.font;
  TextStyle probe = style_;
  NSAttributedString text = content();
  // Without a positive scale factor the floor is a tenth of the font size. With 17 points and a
  // factor of 0.5 the floor is 8.5, and the loop tries 17, 16.5 and so on down to 8.5.
  double minimum = style_.font.pointSize() * (minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.1);
  // Shrink in half-point steps until the line fits the width.
  for (double size = style_.font.pointSize(); size >= minimum; size -= 0.5) {
    probe.font = style_.font.fontWithSize(size);
    if (PangoTextLayout(text, probe, 0).size().width <= bounds().size.width) return probe.font;
  }
  // Even the smallest size may be too wide; the line break mode then decides what is cut.
  return style_.font.fontWithSize(minimum);
}

TextStyle UILabel::effectiveStyle() const {
  TextStyle style = style_;
  style.font = effectiveFont();
  if (!enabled_) style.color = style.color.colorWithAlphaComponent(style.color.alpha() * 0.5);
  return style;
}

CGSize UILabel::sizeThatFits(CGSize size) const {
  TextStyle style = style_;
  // Replaces the truncating mode for measuring. A single line is measured with width 0, so the
  // offered width plays no part.
  style.lineBreakMode = NSLineBreakMode::byWordWrapping;
  CGSize fit = PangoTextLayout(content(), style, style.numberOfLines == 1 ? 0 : size.width).size();
  // Rounded up so that a label given this size is never a fraction too small: 40.2 becomes 41.
  return {std::ceil(fit.width), std::ceil(fit.height)};
}

CGRect UILabel::textBox(CGRect rect, const TextStyle& style) const {
  CGSize used = PangoTextLayout(content(), style, rect.size.width, rect.size.height).size();
  // Text 20 high in a box 50 high starts 15 down and keeps the 35 below. Text taller than the box
  // starts at its top, so its beginning stays in view.
  CGFloat y = rect.origin.y + std::max(0.0, (rect.size.height - used.height) / 2);
  return {{rect.origin.x, y}, {rect.size.width, rect.maxY() - y}};
}

void UILabel::drawRect(CGContext& context, CGRect rect) const {
  if (text_.empty()) return;
  TextStyle style = effectiveStyle();
  context.drawText_inRect(content(), textBox(rect, style), style);
}

bool UILabel::isTextTruncated() const {
  if (text_.empty()) return false;
  TextStyle style = effectiveStyle();
  CGRect box = textBox(bounds(), style);
  return PangoTextLayout(content(), style, box.size.width, box.size.height).isEllipsized();
}

CGRect UILabel::drawnTextInkRect() const {
  if (text_.empty()) return {};
  TextStyle style = effectiveStyle();
  CGRect box = textBox(bounds(), style);
  // The layout measures from its own origin, so the result is shifted into the label's
  // coordinates.
  return PangoTextLayout(content(), style, box.size.width, box.size.height).inkRect().offsetBy(box.origin.x, box.origin.y);
}

}  // namespace oskit::ui
