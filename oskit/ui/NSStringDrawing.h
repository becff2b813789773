#pragma once
// Measuring text the way screens size labels and bubbles.
#include <string>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/NSTextAlignment.h"

namespace oskit::ui {

enum NSStringDrawingOptions : unsigned {
  NSStringDrawingUsesLineFragmentOrigin = 1u << 0,  // lay out on several lines inside the width
  NSStringDrawingUsesFontLeading = 1u << 1,
  NSStringDrawingTruncatesLastVisibleLine = 1u << 5,
};

class NSStringDrawing {
 public:
  // The size of the text on one line.
  static CGSize sizeWithFont(const std::string& text, const UIFont& font);
  // The box the text takes inside maxSize: several lines when UsesLineFragmentOrigin is set.
  static CGRect boundingRectWithSize_options_attributes(const std::string& text, CGSize maxSize, unsigned options,
                                                        const UIFont& font, CGFloat lineSpacing = 0);
  static CGRect boundingRectWithSize_options(const NSAttributedString& text, CGSize maxSize, unsigned options,
                                             const UIFont& defaultFont, CGFloat lineSpacing = 0);
};

}  // namespace oskit::ui
