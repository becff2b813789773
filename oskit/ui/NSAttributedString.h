#pragma once
// Text with runs of attributes. Ranges count UTF-16 units, as the platform's ranges do.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"

namespace oskit::ui {

struct NSRange {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const NSRange&) const = default;
};

struct NSTextAttributes {
  std::optional<UIFont> font;
  std::optional<UIColor> foregroundColor;
  std::optional<UIColor> backgroundColor;
  bool underline = false;
};

class NSAttributedString {
 public:
  struct Run {
    NSRange range;
    NSTextAttributes attributes;
  };

  NSAttributedString() = default;
  explicit NSAttributedString(std::string text, NSTextAttributes attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const;  // UTF-16 units
  const std::vector<Run>& runs() const { return runs_; }

  // Later runs win where they overlap earlier ones; a range past the end is cut to the text.
  void addAttributes_range(const NSTextAttributes& attributes, NSRange range);
  void appendAttributedString(const NSAttributedString& other);

  // Byte offset in string() of a UTF-16 index (clamped to the text).
  size_t byteOffsetOfUTF16Index(size_t index) const;

  bool operator==(const NSAttributedString&) const = default;

 private:
  std::string text_;
  std::vector<Run> runs_;
};

}  // namespace oskit::ui
