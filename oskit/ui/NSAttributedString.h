#pragma once
// Text with runs of attributes. Ranges count UTF-16 units, as the platform's ranges do.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/NSTextAttachment.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"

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
  // A picture drawn in place of the run's one character (U+FFFC), standing on the baseline.
  std::shared_ptr<UIImage> attachment;
  CGSize attachmentSize;
  // The attachment object of the run's character, kept with the text (the picture to draw is
  // `attachment` above).
  std::shared_ptr<NSTextAttachment> textAttachment;
};

// The character that an attachment replaces.
inline constexpr const char* NSAttachmentCharacter = "\xEF\xBF\xBC";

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
