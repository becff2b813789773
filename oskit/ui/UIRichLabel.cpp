/*
 * Turns chat text into an attributed string with inline pictures and coloured links, then measures
 * it, draws it and maps taps back to links. The content setters store their value and call
 * rebuild, which puts the pictures in first, searches the resulting text for links and hands the
 * coloured string to the base label. Link ranges therefore count UTF-16 units of the shown text,
 * not of the source, and handleTap converts the layout's byte index to the same units. Insets and
 * vertical alignment are not part of the string; measuring, drawing and tapping read them when
 * they run.
 */
#include "oskit/ui/UIRichLabel.h"

#include <unicode/uregex.h>

#include <algorithm>
#include <cmath>

#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
// Half-open range in UTF-16 units, the unit in which ICU reports offsets into this text.
struct Match {
  int32_t start, end;
};

// Every match of an ICU pattern in the text; nothing for a pattern ICU refuses.
std::vector<Match> matchesOf(const std::u16string& pattern, const std::u16string& text) {
  std::vector<Match> found;
  UErrorCode status = U_ZERO_ERROR;
  URegularExpression* regex = uregex_open(reinterpret_cast<const UChar*>(pattern.data()),
                                          static_cast<int32_t>(pattern.size()), 0, nullptr, &status);
  if (U_FAILURE(status)) return found;
  // ICU keeps a pointer to the text instead of copying it, so the string has to stay unchanged
  // until the regex is closed.
  uregex_setText(regex, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
  while (U_SUCCESS(status) && uregex_findNext(regex, &status)) {
    int32_t start = uregex_start(regex, 0, &status), end = uregex_end(regex, 0, &status);
    // An empty match ends the search, so each stored range covers at least one unit. Leaving by
    // break rather than return still reaches uregex_close.
    if (U_FAILURE(status) || end <= start) break;
    found.push_back({start, end});
  }
  uregex_close(regex);
  return found;
}

// Falls back to an empty string when the conversion yields no value.
std::string utf8(const std::u16string& units) { return oskit::Utf16Text::fromUtf16(units).value_or(""); }

// Link patterns in priority order: an earlier kind keeps the text it matched.
const std::vector<std::pair<UIRichLinkType, std::u16string>>& linkPatterns() {
  // U+FFFC, the placeholder for a picture, is excluded from mentions and topics, so a picture ends
  // a mention. A phone number needs at least seven digits or hyphens and must start and end with a
  // digit.
  static const std::vector<std::pair<UIRichLinkType, std::u16string>> patterns = {
      {UIRichLinkType::url, u"(?:https?://|www\\.)[A-Za-z0-9\\-._~:/?#@!$&'()*+,;=%]+"},
      {UIRichLinkType::email, u"[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}"},
      {UIRichLinkType::phoneNumber, u"\\+?[0-9][0-9\\-]{5,}[0-9]"},
      {UIRichLinkType::mention, u"@[^\\s@#\\uFFFC]+"},
      {UIRichLinkType::topic, u"#[^#\\s\\uFFFC]+#"},
  };
  return patterns;
}
}  // namespace

UIRichLabel::UIRichLabel(CGRect frame) : UILabel(frame) {
  // Links take taps; elsewhere a tap passes on to the views below.
  setUserInteractionEnabled(true);
  // Zero lifts the line limit, as in UIKit.
  setNumberOfLines(0);
}

void UIRichLabel::setText(std::string text) {
  source_ = std::move(text);
  rebuild();
}

void UIRichLabel::setCustomEmojiRegex(const std::string& pattern) {
  emojiPattern_ = pattern;
  rebuild();
}

void UIRichLabel::setCustomEmojiImageMap(std::map<std::string, std::string> nameToImage) {
  emojiImages_ = std::move(nameToImage);
  rebuild();
}

void UIRichLabel::setEmojiEnabled(bool on) {
  emojiEnabled_ = on;
  rebuild();
}

void UIRichLabel::setAtEnabled(bool on) {
  atEnabled_ = on;
  rebuild();
}

void UIRichLabel::setSharpEnabled(bool on) {
  sharpEnabled_ = on;
  rebuild();
}

void UIRichLabel::setLinkColor(const UIColor& color) {
  linkColor_ = color;
  rebuild();
}

// Builds the attributed text and, in step with it, the plain text that findLinks searches. With
// "[a]" in the map, "hi[a]x" matches at 2 to 5: "hi" is copied, one placeholder unit replaces the
// name, copied becomes 5 and "x" follows as the rest. The caller passes shown in empty, because
// this only appends.
NSAttributedString UIRichLabel::withEmoticons(std::u16string& shown) const {
  std::u16string source = oskit::Utf16Text::toUtf16(source_);
  std::vector<Match> names;
  // If a condition fails, names stays empty and the whole source is copied as the rest.
  if (emojiEnabled_ && !emojiPattern_.empty() && !emojiImages_.empty())
    names = matchesOf(oskit::Utf16Text::toUtf16(emojiPattern_), source);
  NSAttributedString result;
  CGFloat side = std::round(font().lineHeight());
  int32_t copied = 0;
  for (const Match& m : names) {
    auto image = emojiImages_.find(utf8(source.substr(m.start, m.end - m.start)));
    // copied does not advance here, so an unmapped name is carried along with the next stretch of
    // plain text.
    if (image == emojiImages_.end()) continue;
    std::u16string before = source.substr(copied, m.start - copied);
    result.appendAttributedString(NSAttributedString(utf8(before)));
    shown += before;
    NSTextAttributes picture;
    picture.attachment = UIImage::imageNamed(image->second);
    picture.attachmentSize = {side, side};
    result.appendAttributedString(NSAttributedString(NSAttachmentCharacter, picture));
    shown += u'\uFFFC';
    copied = m.end;
  }
  std::u16string rest = source.substr(copied);
  result.appendAttributedString(NSAttributedString(utf8(rest)));
  shown += rest;
  return result;
}

void UIRichLabel::findLinks(const std::u16string& shown) {
  links_.clear();
  std::vector<bool> taken(shown.size(), false);
  for (const auto& [type, pattern] : linkPatterns()) {
    if (type == UIRichLinkType::mention && !atEnabled_) continue;
    if (type == UIRichLinkType::topic && !sharpEnabled_) continue;
    for (const Match& m : matchesOf(pattern, shown)) {
      if (std::any_of(taken.begin() + m.start, taken.begin() + m.end, [](bool t) { return t; })) continue;
      std::fill(taken.begin() + m.start, taken.begin() + m.end, true);
      links_.push_back({{static_cast<size_t>(m.start), static_cast<size_t>(m.end - m.start)},
                        utf8(shown.substr(m.start, m.end - m.start)), type});
    }
  }
  // Matches were gathered kind by kind; sorting puts them in reading order. The ranges are
  // disjoint, so no two starts are equal.
  std::sort(links_.begin(), links_.end(), [](const Link& a, const Link& b) { return a.range.location < b.range.location; });
}

// The order matters: withEmoticons fills shown, findLinks derives the ranges from it, and only
// then can the links be coloured.
void UIRichLabel::rebuild() {
  std::u16string shown;
  NSAttributedString text = withEmoticons(shown);
  findLinks(shown);
  NSTextAttributes link;
  link.foregroundColor = linkColor_;
  for (const Link& l : links_) text.addAttributes_range(link, l.range);
  UILabel::setAttributedText(text);
}

TextStyle UIRichLabel::layoutStyle() const {
  TextStyle style;
  style.font = font();
  style.color = textColor();
  style.alignment = textAlignment();
  style.lineBreakMode = lineBreakMode();
  style.lineSpacing = lineSpacing();
  style.numberOfLines = numberOfLines();
  return style;
}

// Takes the insets off before layout and adds them back after, rounding up so that a fraction of a
// point cannot cut the text. For a width of 200 with side insets of 10, the text is laid out in
// 180; if it takes 163.2, the result is 184 wide.
CGSize UIRichLabel::preferredSizeWithMaxWidth(CGFloat maxWidth) const {
  CGFloat inner = maxWidth > 0 ? std::max(0.0, maxWidth - insets_.left - insets_.right) : 0;
  TextStyle style = layoutStyle();
  style.lineBreakMode = NSLineBreakMode::byWordWrapping;
  CGSize size = attributedText() ? PangoTextLayout(*attributedText(), style, inner).size() : CGSize{};
  return {std::ceil(size.width + insets_.left + insets_.right), std::ceil(size.height + insets_.top + insets_.bottom)};
}

CGSize UIRichLabel::sizeThatFits(CGSize size) const { return preferredSizeWithMaxWidth(size.width); }

// Lays the text out again in the box drawRect uses when given the full bounds, then looks for a
// link under the point. The vertical placement must stay the same in both methods, or taps would
// miss the links as drawn.
bool UIRichLabel::handleTap(CGPoint point) {
  if (links_.empty() || !attributedText()) return false;
  CGRect box = UIEdgeInsetsInsetRect(bounds(), insets_);
  PangoTextLayout layout(*attributedText(), layoutStyle(), box.size.width, box.size.height);
  CGFloat top = box.minY();
  // Spare height is never negative, so text taller than the box starts at its top. A box of 100
  // with text of 40 leaves 60, and centring moves the text down by 30.
  CGFloat free = std::max(0.0, box.size.height - layout.size().height);
  if (vertical_ == UIRichLabelVerticalAlignment::center) top += free / 2;
  else if (vertical_ == UIRichLabelVerticalAlignment::bottom) top += free;
  auto byte = layout.byteIndexAtPoint({point.x - box.minX(), point.y - top});
  if (!byte) return false;
  size_t unit = oskit::Utf16Text::unitIndex(attributedText()->string(), *byte);
  for (const Link& l : links_) {
    if (unit < l.range.location || unit >= l.range.location + l.range.length) continue;
    // Holds the label through the delegate call, which may release its last other owner.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->richLabel_didSelectLink_withType(*this, l.text, l.type);
    return true;
  }
  return false;
}

void UIRichLabel::drawRect(CGContext& context, CGRect rect) const {
  if (!attributedText() || attributedText()->string().empty()) return;
  CGRect box = UIEdgeInsetsInsetRect(rect, insets_);
  TextStyle style = layoutStyle();
  CGFloat used = PangoTextLayout(*attributedText(), style, box.size.width, box.size.height).size().height;
  CGFloat free = std::max(0.0, box.size.height - used);
  // The drawing rectangle starts at the shifted top and still ends at the bottom of the box.
  CGFloat top = box.minY() + (vertical_ == UIRichLabelVerticalAlignment::center   ? free / 2
                              : vertical_ == UIRichLabelVerticalAlignment::bottom ? free
                                                                                  : 0);
  context.drawText_inRect(*attributedText(), {{box.minX(), top}, {box.size.width, box.maxY() - top}}, style);
}

}  // namespace oskit::ui
