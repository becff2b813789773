/*
 * Measures text by laying it out in a temporary PangoTextLayout and reading the size back; nothing
 * is drawn. The plain-string bounding box wraps its text and goes through the attributed one.
 * sizeWithFont sets up its own one-line layout with no width limit.
 */
#include "oskit/ui/NSStringDrawing.h"

#include <algorithm>

#include "oskit/ui/PangoTextLayout.h"

namespace oskit::ui {

CGSize NSStringDrawing::sizeWithFont(const std::string& text, const UIFont& font) {
  TextStyle style;
  style.font = font;
  style.numberOfLines = 1;
  return PangoTextLayout(NSAttributedString(text), style, 0).size();
}

CGRect NSStringDrawing::boundingRectWithSize_options_attributes(const std::string& text, CGSize maxSize,
                                                                unsigned options, const UIFont& font,
                                                                CGFloat lineSpacing) {
  return boundingRectWithSize_options(NSAttributedString(text), maxSize, options, font, lineSpacing);
}

CGRect NSStringDrawing::boundingRectWithSize_options(const NSAttributedString& text, CGSize maxSize,
                                                     unsigned options, const UIFont& defaultFont,
                                                     CGFloat lineSpacing) {
  TextStyle style;
  style.font = defaultFont;
  style.lineSpacing = lineSpacing;
  bool multiLine = options & NSStringDrawingUsesLineFragmentOrigin;
  style.numberOfLines = multiLine ? 0 : 1;
  style.lineBreakMode = NSLineBreakMode::byWordWrapping;
  // A one-line box passes width 0 because the layout would otherwise cut the text with an ellipsis
  // at that width. The text is measured whole and clamped below: 300 points of text in a box 200
  // wide report 200.
  PangoTextLayout layout(text, style, multiLine ? maxSize.width : 0);
  CGSize size = layout.size();
  // The box never exceeds the size it was given.
  if (maxSize.height > 0) size.height = std::min(size.height, maxSize.height);
  if (!multiLine && maxSize.width > 0) size.width = std::min(size.width, maxSize.width);
  return {{0, 0}, size};
}

}  // namespace oskit::ui
