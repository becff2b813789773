#include "oskit/ui/NSAttributedString.h"

#include <algorithm>

namespace oskit::ui {

namespace {
// Length of the UTF-8 sequence led by byte c, and how many UTF-16 units it makes.
size_t sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;  // stray byte: one unit, as a replacement character would be
}
size_t utf16UnitsOf(size_t sequence) { return sequence == 4 ? 2 : 1; }
}  // namespace

NSAttributedString::NSAttributedString(std::string text, NSTextAttributes attributes) : text_(std::move(text)) {
  if (attributes.font || attributes.foregroundColor || attributes.backgroundColor || attributes.underline)
    runs_.push_back({{0, length()}, std::move(attributes)});
}

size_t NSAttributedString::length() const {
  size_t units = 0;
  for (size_t i = 0; i < text_.size();) {
    size_t seq = sequenceLength(static_cast<unsigned char>(text_[i]));
    units += utf16UnitsOf(seq);
    i += seq;
  }
  return units;
}

size_t NSAttributedString::byteOffsetOfUTF16Index(size_t index) const {
  size_t units = 0, i = 0;
  while (i < text_.size() && units < index) {
    size_t seq = sequenceLength(static_cast<unsigned char>(text_[i]));
    units += utf16UnitsOf(seq);
    i += seq;
  }
  return std::min(i, text_.size());
}

void NSAttributedString::addAttributes_range(const NSTextAttributes& attributes, NSRange range) {
  size_t total = length();
  if (range.location >= total) return;
  range.length = std::min(range.length, total - range.location);
  runs_.push_back({range, attributes});
}

void NSAttributedString::appendAttributedString(const NSAttributedString& other) {
  size_t shift = length();
  text_ += other.text_;
  for (Run run : other.runs_) {
    run.range.location += shift;
    runs_.push_back(run);
  }
}

}  // namespace oskit::ui
