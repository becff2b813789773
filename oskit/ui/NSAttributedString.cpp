/*
 * Keeps UTF-8 text beside a list of attribute runs measured in UTF-16 units. Runs are only ever
 * appended, never merged or split, so their order in the list carries the precedence.
 */
#include "oskit/ui/NSAttributedString.h"

#include <algorithm>

#include "oskit/foundation/Utf16Text.h"

namespace oskit::ui {


NSAttributedString::NSAttributedString(std::string text, NSTextAttributes attributes) : text_(std::move(text)) {
  // Text without attributes gets no run. An attachmentSize alone does not count as one.
  if (attributes.font || attributes.foregroundColor || attributes.backgroundColor || attributes.underline ||
      attributes.attachment || attributes.textAttachment)
    runs_.push_back({{0, length()}, std::move(attributes)});
}

size_t NSAttributedString::length() const { return oskit::Utf16Text::length(text_); }

size_t NSAttributedString::byteOffsetOfUTF16Index(size_t index) const {
  return std::min(oskit::Utf16Text::byteOffset(text_, index), text_.size());
}

void NSAttributedString::addAttributes_range(const NSTextAttributes& attributes, NSRange range) {
  size_t total = length();
  if (range.location >= total) return;
  // Comparing with what remains avoids overflow in location + length: {7, 8} on 10 units becomes
  // {7, 3}.
  range.length = std::min(range.length, total - range.location);
  runs_.push_back({range, attributes});
}

void NSAttributedString::appendAttributedString(const NSAttributedString& other) {
  // Taken before the text grows: after 5 units, the other's run {0, 3} becomes {5, 3}.
  size_t shift = length();
  text_ += other.text_;
  for (Run run : other.runs_) {
    run.range.location += shift;
    runs_.push_back(run);
  }
}

}  // namespace oskit::ui
