#include "oskit/ui/LabelFitCheck.h"

#include <cstdio>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

namespace {

// A glyph may reach a little past its advance (the leg of a "K"), and a label sized to its text
// is a whole number of points wide: what passes the frame by less than a point is no overflow.
constexpr CGFloat kInkTolerance = 1.0;

bool shown(const UIView& view) { return !view.isHidden() && view.alpha() > 0.01; }

bool within(const CGRect& inner, const CGRect& outer) {
  return inner.minX() >= outer.minX() - kInkTolerance && inner.minY() >= outer.minY() - kInkTolerance &&
         inner.maxX() <= outer.maxX() + kInkTolerance && inner.maxY() <= outer.maxY() + kInkTolerance;
}

void collectMisfits(const UIView& view, std::vector<LabelFitCheck::Misfit>& misfits) {
  if (!shown(view)) return;
  if (const auto* label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty()) {
    const CGRect frame = label->convertRect_toView(label->bounds(), nullptr);
    const UIWindow* window = label->window();
    // What lies off the screen (a row scrolled away, a board pushed aside) shows nothing.
    if (window != nullptr && !frame.isEmpty() && !frame.intersects(window->bounds())) return;
    if (!within(label->drawnTextInkRect(), label->bounds())) {
      misfits.push_back({label, "runs outside its frame", frame});
    } else if (label->isTextTruncated() && !label->expectsTruncation()) {
      misfits.push_back({label, "cut", frame});
    }
  }
  for (const auto& subview : view.subviews()) collectMisfits(*subview, misfits);
}

}  // namespace

std::vector<LabelFitCheck::Misfit> LabelFitCheck::misfitsIn(const UIView& view) {
  std::vector<Misfit> misfits;
  collectMisfits(view, misfits);
  return misfits;
}

std::vector<LabelFitCheck::Misfit> LabelFitCheck::misfitsOnScreen() {
  std::vector<Misfit> misfits;
  for (UIWindow* window : UIApplication::sharedApplication().windows()) {
    window->layoutIfNeeded();
    collectMisfits(*window, misfits);
  }
  return misfits;
}

std::string LabelFitCheck::describe(const std::vector<Misfit>& misfits) {
  std::string lines;
  for (const auto& misfit : misfits) {
    char place[96];
    std::snprintf(place, sizeof place, " at (%g, %g) %g x %g", misfit.frameInWindow.origin.x, misfit.frameInWindow.origin.y,
                  misfit.frameInWindow.size.width, misfit.frameInWindow.size.height);
    lines += "\"" + misfit.label->text() + "\" " + misfit.problem + place + "\n";
  }
  return lines;
}

}  // namespace oskit::ui
