/*
 * Keeps a stack of bitmap contexts: begin pushes one, drawing and image capture use the top, end
 * pops it. The image must therefore be taken before the matching end.
 */
#include "oskit/ui/UIGraphics.h"

#include <vector>

#include "oskit/ui/UIScreen.h"

namespace oskit::ui {

namespace {
// An empty size pushes an empty slot so that begin and end stay paired.
std::vector<std::unique_ptr<CGContext>>& contextStack() {
  // Each thread has its own stack, so no lock is needed.
  thread_local std::vector<std::unique_ptr<CGContext>> stack;
  return stack;
}
}  // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale) {
  if (scale <= 0) scale = UIScreen::mainScreen().scale();
  contextStack().push_back(CGContext::createBitmap(size, scale, opaque));
}

void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

CGContext* UIGraphicsGetCurrentContext() {
  auto& stack = contextStack();
  // Null for an empty stack and also for an empty slot on top, even with open contexts below it.
  return stack.empty() ? nullptr : stack.back().get();
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
  CGContext* context = UIGraphicsGetCurrentContext();
  return context ? context->makeImage() : nullptr;
}

void UIGraphicsEndImageContext() {
  auto& stack = contextStack();
  if (!stack.empty()) stack.pop_back();
}

}  // namespace oskit::ui
