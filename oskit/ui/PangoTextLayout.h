#pragma once
// One paragraph of text laid out by Pango: measured for labels and the text-size helpers and
// drawn by the drawing context, so measured and drawn text agree.
#include <cairo.h>
#include <pango/pango.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/NSTextAlignment.h"

namespace oskit::ui {

struct TextStyle {
  UIFont font = UIFont::systemFontOfSize(17);
  UIColor color = UIColor::blackColor();
  NSTextAlignment alignment = NSTextAlignment::left;
  NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
  CGFloat lineSpacing = 0;
  int numberOfLines = 0;  // 0: as many as the height allows
};

class PangoTextLayout {
 public:
  // maxWidth <= 0 lays the text out on lines of unlimited width.
  PangoTextLayout(const NSAttributedString& text, const TextStyle& style, CGFloat maxWidth, CGFloat maxHeight = 0);
  PangoTextLayout(const PangoTextLayout&) = delete;
  PangoTextLayout& operator=(const PangoTextLayout&) = delete;

  CGSize size() const;
  int lineCount() const;
  // Whether the text is cut with an ellipsis (at the width, or at the line or height limit).
  bool isEllipsized() const;
  // The box of the glyphs drawn, relative to the layout's top-left corner.
  CGRect inkRect() const;
  // Where each attached picture goes, relative to the layout's top-left corner.
  struct PlacedAttachment {
    std::shared_ptr<UIImage> image;
    CGRect frame;
  };
  std::vector<PlacedAttachment> placedAttachments() const;
  // The byte offset of the character under the point, or nothing outside the text.
  std::optional<size_t> byteIndexAtPoint(CGPoint point) const;
  // Draws with the top-left corner of the layout box at origin.
  void drawInContext(cairo_t* cr, CGPoint origin) const;

  // Pango context of this thread (the font map is per thread in Pango).
  static PangoContext* sharedContext();

 private:
  std::unique_ptr<PangoLayout, void (*)(void*)> layout_;
  std::map<size_t, std::shared_ptr<UIImage>> attachments_;  // by byte offset
  CGFloat boxWidth_;
};

}  // namespace oskit::ui
