#pragma once
// A label: plain or attributed text on one or more lines, centred vertically like the platform's.
#include <optional>
#include <string>

#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/NSTextAlignment.h"
#include "oskit/ui/PangoTextLayout.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UILabel : public UIView {
  OSKIT_CLASS(UILabel, UIView)

 public:
  explicit UILabel(CGRect frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::optional<NSAttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<NSAttributedString> text);
  const UIFont& font() const { return style_.font; }
  void setFont(const UIFont& font) { style_.font = font; }
  const UIColor& textColor() const { return style_.color; }
  void setTextColor(const UIColor& color) { style_.color = color; }
  NSTextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(NSTextAlignment a) { style_.alignment = a; }
  int numberOfLines() const { return style_.numberOfLines; }
  void setNumberOfLines(int lines) { style_.numberOfLines = std::max(0, lines); }
  NSLineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
  void setLineBreakMode(NSLineBreakMode mode) { style_.lineBreakMode = mode; }
  CGFloat lineSpacing() const { return style_.lineSpacing; }
  void setLineSpacing(CGFloat spacing) { style_.lineSpacing = spacing; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
  CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(CGFloat f) { minimumScaleFactor_ = f; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  // The label shows text of any length (a name, a message, a path) whose tail it cuts with an
  // ellipsis where room runs out: the fit check of drawn screens takes such a cut as meant.
  bool expectsTruncation() const { return expectsTruncation_; }
  void setExpectsTruncation(bool on) { expectsTruncation_ = on; }
  // The text as it is drawn in the bounds: whether it is cut, and the box of its glyphs in the
  // label's own coordinates (beyond the bounds where they are too small for even one line).
  bool isTextTruncated() const;
  CGRect drawnTextInkRect() const;

  // The size of the text laid out within the size's width (no limit when 0).
  CGSize sizeThatFits(CGSize size) const override;
  // How the text is drawn now: the font after shrinking to fit, and the laid-out size.
  UIFont effectiveFont() const;
  std::string displayedText() const override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  NSAttributedString content() const;
  TextStyle effectiveStyle() const;
  // Where the text block goes in the rectangle: centred vertically, as the platform's label.
  CGRect textBox(CGRect rect, const TextStyle& style) const;

  std::string text_;
  std::optional<NSAttributedString> attributedText_;
  TextStyle style_;
  bool adjustsFontSize_ = false;
  CGFloat minimumScaleFactor_ = 0;
  bool enabled_ = true;
  bool expectsTruncation_ = false;
};

}  // namespace oskit::ui
