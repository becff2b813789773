#pragma once
// The current-image-context stack of the drawing thread.
#include <memory>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

// scale 0 means the main screen's scale.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale);
void UIGraphicsBeginImageContext(CGSize size);
// Nothing when no context is open (or the size was empty).
CGContext* UIGraphicsGetCurrentContext();
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

}  // namespace oskit::ui
