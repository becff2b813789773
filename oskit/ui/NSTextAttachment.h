#pragma once
// The object an attachment character stands for: a picture and the box it is drawn in. Kinds
// of attachments derive from it to carry what they stand for.
#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

namespace oskit::ui {

class NSTextAttachment {
 public:
  virtual ~NSTextAttachment() = default;

  std::shared_ptr<UIImage> image;
  // Relative to the baseline: a negative y draws below it.
  CGRect bounds;
};

}  // namespace oskit::ui
