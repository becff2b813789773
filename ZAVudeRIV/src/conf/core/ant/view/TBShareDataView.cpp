/*
 * Turns single-finger touches into calls on the annotation delegate and keeps the two sublayers at
 * the size of the view. A stroke runs from began through moved to ended, with prePoint_ carrying
 * the last accepted point between them. The page-turn and clear-screen flags, set from outside
 * during a touch, divert the later events away from the stroke. Both ways of resizing meet in
 * boundsDidChange, which updates the layers first, then the delegates, then the observer.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/TBShareDataView.h"

#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIEvent;
using oskit::ui::UITouch;

static constexpr std::int64_t kHandwritingIntervalMillis = 100;

TBShareDataView::TBShareDataView()
    : annotationLayer_(std::make_shared<oskit::ui::CALayer>()),
      bgLayer_(std::make_shared<oskit::ui::CALayer>()),
      bgDelegate_(std::make_unique<AnnotationBgDelegateImpl>()),
      annotationDelegate_(std::make_unique<AnnotationDelegateImpl>()) {
  bgLayer_->anchorPoint = {0, 0};
  bgDelegate_->setBgDisplayer(bgLayer_);
  // Added before the annotation layer, so the annotations are drawn over the background.
  layer().addSublayer(bgLayer_);
  annotationLayer_->anchorPoint = {0, 0};
  annotationDelegate_->setDisplayer(annotationLayer_);
  layer().addSublayer(annotationLayer_);
  setScale(0);
}

TBShareDataView::~TBShareDataView() {
  // The timer's callback holds a bare this, so it goes first. It is reset directly because
  // stopAnnotationTimer does nothing when handwriting is off.
  annotateTimer_.reset();
  annotationDelegate_->setDisplayer(nullptr);
  bgDelegate_->setBgDisplayer(nullptr);
  annotationLayer_->removeFromSuperlayer();
  bgLayer_->removeFromSuperlayer();
}

void TBShareDataView::setImage(std::shared_ptr<TBBackgroundImage> image) {
  backgroundImage_ = std::move(image);
  layer().contents = backgroundImage_ ? backgroundImage_->picture() : nullptr;
}

void TBShareDataView::setScale(double scale) {
  scale_ = scale;
  annotationDelegate_->setBgScale(scale);
}

void TBShareDataView::setSize(CGSize size) {
  // Taken before the change, since boundsDidChange compares the old bounds with the new.
  const CGRect old = bounds();
  setBounds({{0, 0}, size});
  boundsDidChange(old);
}

void TBShareDataView::setFrame(CGRect frame) {
  const CGRect old = bounds();
  UIView::setFrame(frame);
  boundsDidChange(old);
}

void TBShareDataView::boundsDidChange(CGRect oldBounds) {
  const CGRect now = bounds();
  // A width going from 100 to 100.3 stops here, and the layers keep their frames.
  if (TBRectEqualRounded(oldBounds, now)) return;
  // Both bitmaps follow the page: the delegates remake theirs at the new size.
  annotationLayer_->frame = now;
  bgLayer_->frame = now;
  annotationDelegate_->displayerBoundsDidChange(oldBounds.size, now.size);
  bgDelegate_->bgDisplayerBoundsDidChange(oldBounds.size, now.size);
  if (boundsObserver_) boundsObserver_(oldBounds, now);
}

void TBShareDataView::touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  // Each new touch clears both flags, so they hold for one gesture at most.
  isPageTurn_ = false;
  clearScreen_ = false;
  if (touches.size() == 1) {
    prePoint_ = touches.front().locationInView(this);
    annotationDelegate_->touchBegin(prePoint_);
    startAnnotationTimer();
  }
  UIView::touchesBegan_withEvent(touches, event);
}

void TBShareDataView::touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  if (isPageTurn_) return;
  // In handwriting mode the first move after a clear drops the points and stops the timer; later
  // moves find no timer and just return.
  if (clearScreen_) {
    if (annotateTimer_) {
      annotationDelegate_->clearPoints();
      stopAnnotationTimer();
    }
    return;
  }
  if (touches.size() == 1) {
    const CGPoint point = touches.front().locationInView(this);
    // A point outside is skipped and prePoint_ stays, so the next point inside is joined to the
    // last one inside.
    if (!bounds().contains(point)) return;
    annotationDelegate_->touchMovePrePoint_NewPoint(prePoint_, point);
    prePoint_ = point;
  }
  UIView::touchesMoved_withEvent(touches, event);
}

void TBShareDataView::touchesEnded_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  // Stopped before any of the returns below, so no periodic send follows the end of the touch.
  stopAnnotationTimer();
  if (clearScreen_) {
    clearScreen_ = false;
    return;
  }
  if (isPageTurn_) {
    annotationDelegate_->clearPoints();
    return;
  }
  if (touches.size() == 1) {
    const CGPoint point = touches.front().locationInView(this);
    // Lifting the finger outside the view discards the points instead of finishing the stroke.
    if (!bounds().contains(point)) {
      annotationDelegate_->clearPoints();
      return;
    }
    annotationDelegate_->touchEndPrePoint_NewPoint(prePoint_, point);
    prePoint_ = point;
  }
  UIView::touchesEnded_withEvent(touches, event);
}

void TBShareDataView::touchesCancelled_withEvent(const std::vector<UITouch>&, const UIEvent&) {
  stopAnnotationTimer();
  annotationDelegate_->clearPoints();
}

void TBShareDataView::startAnnotationTimer() {
  if (!handwriting_) return;
  // Assigning the new timer destroys one that is still running, so there is never more than one.
  annotateTimer_ = oskit::Timer::scheduled(kHandwritingIntervalMillis, true, [this] { p_annotateTimer(); });
}

void TBShareDataView::stopAnnotationTimer() {
  if (!handwriting_) return;
  annotateTimer_.reset();
}

// A tick does nothing unless the delegate's current kind is the pen.
void TBShareDataView::p_annotateTimer() {
  // The whole stroke so far goes each time; the points are kept for the next send.
  if (handwriting_ && annotateTimer_ && annotationDelegate_->thisKind() == CAntObjPdu::kPen) {
    annotationDelegate_->sendStroke();
  }
}
