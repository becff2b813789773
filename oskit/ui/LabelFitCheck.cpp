#include "oskit/ui/LabelFitCheck.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

namespace {

// A glyph may reach a little past its advance (the leg of a "K"), and a label sized to its text
// is a whole number of points wide: what passes the frame by less than a point is no overflow.
constexpr CGFloat kInkTolerance = 1.0;
// Only what is drawn all but opaque hides the text under it.
constexpr CGFloat kOpaque = 0.99;

bool shown(const UIView& view) { return !view.isHidden() && view.alpha() > 0.01; }

bool within(const CGRect& inner, const CGRect& outer) {
  return inner.minX() >= outer.minX() - kInkTolerance && inner.minY() >= outer.minY() - kInkTolerance &&
         inner.maxX() <= outer.maxX() + kInkTolerance && inner.maxY() <= outer.maxY() + kInkTolerance;
}

CGRect intersection(const CGRect& a, const CGRect& b) {
  const CGFloat left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
  const CGFloat top = std::max(a.minY(), b.minY()), bottom = std::min(a.maxY(), b.maxY());
  if (right <= left || bottom <= top) return {};
  return {{left, top}, {right - left, bottom - top}};
}

// More than a touch: the shared part is wider and higher than the ink tolerance.
bool overlap(const CGRect& a, const CGRect& b) {
  const CGRect shared = intersection(a, b);
  return shared.width() > kInkTolerance && shared.height() > kInkTolerance;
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

// What the views draw, in drawing order and in the coordinates of their window: the visible
// part of each label's text, and each picture or opaque view. The view of each view controller
// is a layer of its own: a screen presented or pushed over another, or a list of search results
// over its screen, hides what lies under it on purpose.
class Drawing {
 public:
  struct Text {
    const UILabel* label;
    CGRect ink;
    std::size_t order;
    const UIView* layer;
  };
  struct Paint {
    const UIView* view;
    CGRect rect;
    bool picture;
    std::size_t order;
    const UIView* layer;
  };

  void scan(const UIView& top) {
    constexpr CGFloat far = std::numeric_limits<CGFloat>::max() / 4;
    const CGRect everywhere{{-far, -far}, {2 * far, 2 * far}};
    const auto* window = dynamic_cast<const UIWindow*>(&top);
    add(top, window ? window->bounds() : everywhere, &top, 1.0);
  }

  // The labels whose text something hides or crosses: a picture or opaque view drawn after the
  // text over it, or a picture under the text that the text runs across the edge of.
  void addCovered(std::vector<LabelFitCheck::Misfit>& misfits) const {
    for (const auto& text : texts_) {
      if (const char* problem = coverOf(text)) {
        misfits.push_back({text.label, problem, text.label->convertRect_toView(text.label->bounds(), nullptr)});
      }
    }
  }

 private:
  void add(const UIView& view, CGRect clip, const UIView* layer, CGFloat alpha) {
    if (!shown(view)) return;
    if (view.owningViewController()) layer = &view;
    alpha *= view.alpha();
    const std::size_t order = order_++;
    const CGRect frame = view.convertRect_toView(view.bounds(), nullptr);
    if (const auto* label = dynamic_cast<const UILabel*>(&view); label && !label->text().empty()) {
      const CGRect ink = intersection(label->convertRect_toView(label->drawnTextInkRect(), nullptr), clip);
      if (!ink.isEmpty()) texts_.push_back({label, ink, order, layer});
    }
    // A view that clips to its bounds clips its own picture too, and what lies within it.
    const CGRect inner = view.clipsToBounds() ? intersection(clip, frame) : clip;
    if (const CGRect picture = intersection(pictureRect(view), inner); !picture.isEmpty()) {
      paints_.push_back({&view, picture, true, order, layer});
    } else if (view.backgroundColor() && view.backgroundColor()->alpha() * alpha >= kOpaque) {
      if (const CGRect box = intersection(frame, clip); !box.isEmpty()) paints_.push_back({&view, box, false, order, layer});
    }
    for (const auto& subview : view.subviews()) add(*subview, inner, layer, alpha);
  }

  // The picture the view draws of its own, in window coordinates; empty when it draws none.
  static CGRect pictureRect(const UIView& view) {
    if (const auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
      auto image = imageView->isHighlighted() && imageView->highlightedImage() ? imageView->highlightedImage() : imageView->image();
      if (!image && !imageView->animationImages().empty()) image = imageView->animationImages().front();
      if (!image) return {};
      const UIEdgeInsets& caps = image->capInsets();
      const bool resizable = caps.left > 0 || caps.top > 0 || caps.right > 0 || caps.bottom > 0;
      const CGRect placed = resizable ? view.bounds() : UIImageView::placeImage(image->size(), view.bounds(), view.contentMode());
      return view.convertRect_toView(placed, nullptr);
    }
    if (const auto* button = dynamic_cast<const UIButton*>(&view); button && button->backgroundImageForState(button->state())) {
      return view.convertRect_toView(view.bounds(), nullptr);
    }
    return {};
  }

  const char* coverOf(const Text& text) const {
    for (const auto& paint : paints_) {
      if (paint.layer != text.layer || !overlap(paint.rect, text.ink)) continue;
      if (paint.order > text.order) return paint.picture ? "covered by a picture" : "covered by a view";
      if (paint.picture && !within(text.ink, paint.rect) && !backedBetween(paint.order, text)) return "crosses a picture";
    }
    return nullptr;
  }

  // Whether something drawn after the picture and before the text (the label's own background
  // included) lies under the whole text, so that the text stands on it and not on the picture.
  bool backedBetween(std::size_t after, const Text& text) const {
    return std::any_of(paints_.begin(), paints_.end(), [&](const Paint& paint) {
      return paint.layer == text.layer && paint.order > after && paint.order <= text.order && within(text.ink, paint.rect);
    });
  }

  std::vector<Text> texts_;
  std::vector<Paint> paints_;
  std::size_t order_ = 0;
};

void collectAll(const UIView& view, std::vector<LabelFitCheck::Misfit>& misfits) {
  collectMisfits(view, misfits);
  Drawing drawing;
  drawing.scan(view);
  drawing.addCovered(misfits);
}

}  // namespace

std::vector<LabelFitCheck::Misfit> LabelFitCheck::misfitsIn(const UIView& view) {
  std::vector<Misfit> misfits;
  collectAll(view, misfits);
  return misfits;
}

std::vector<LabelFitCheck::Misfit> LabelFitCheck::misfitsOnScreen() {
  std::vector<Misfit> misfits;
  for (UIWindow* window : UIApplication::sharedApplication().windows()) {
    window->layoutIfNeeded();
    collectAll(*window, misfits);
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
