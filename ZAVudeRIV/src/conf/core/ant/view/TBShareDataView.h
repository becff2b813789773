#pragma once
// The view of one shared page: its own layer shows the page picture, a sublayer above it the
// whiteboard background pictures and the top sublayer the annotations. The local user's touches
// become strokes; in handwriting mode the growing pen stroke is sent every 0.1 s.
#include <functional>
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/base/TBBackgroundImage.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationBgDelegateImpl.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegateImpl.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/UIView.h"

class TBShareDataView : public oskit::ui::UIView {
  OSKIT_CLASS(TBShareDataView, oskit::ui::UIView)

 public:
  // Told of every change of the bounds by more than a rounding, with the old and new bounds.
  using BoundsObserver = std::function<void(oskit::ui::CGRect, oskit::ui::CGRect)>;

  TBShareDataView();
  ~TBShareDataView() override;

  const std::shared_ptr<TBBackgroundImage>& image() const { return backgroundImage_; }
  void setImage(std::shared_ptr<TBBackgroundImage> image);
  double scale() const { return scale_; }
  void setScale(double scale);
  bool isPageTurn() const { return isPageTurn_; }
  void setIsPageTurn(bool on) { isPageTurn_ = on; }
  bool isHandwriting() const { return handwriting_; }
  void setHandwriting(bool on) { handwriting_ = on; }
  bool clearScreen() const { return clearScreen_; }
  void setClearScreen(bool on) { clearScreen_ = on; }
  oskit::ui::CGSize size() const { return bounds().size; }
  void setSize(oskit::ui::CGSize size);

  AnnotationDelegate* annotationDelegate() const { return annotationDelegate_.get(); }
  AnnotationBgDelegate* bgDelegate() const { return bgDelegate_.get(); }
  const std::shared_ptr<oskit::ui::CALayer>& annotationLayer() const { return annotationLayer_; }
  const std::shared_ptr<oskit::ui::CALayer>& bgLayer() const { return bgLayer_; }
  void setBoundsObserver(BoundsObserver observer) { boundsObserver_ = std::move(observer); }

  void setFrame(oskit::ui::CGRect frame) override;
  void touchesBegan_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
  void touchesMoved_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
  void touchesEnded_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
  void touchesCancelled_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event);

  void startAnnotationTimer();
  void stopAnnotationTimer();
  void p_annotateTimer();

 private:
  void boundsDidChange(oskit::ui::CGRect oldBounds);

  std::shared_ptr<TBBackgroundImage> backgroundImage_;
  std::shared_ptr<oskit::ui::CALayer> annotationLayer_;
  std::shared_ptr<oskit::ui::CALayer> bgLayer_;
  std::unique_ptr<oskit::Timer> annotateTimer_;
  oskit::ui::CGPoint prePoint_;
  bool isPageTurn_ = false;
  bool handwriting_ = false;
  bool clearScreen_ = false;
  std::unique_ptr<AnnotationBgDelegateImpl> bgDelegate_;
  std::unique_ptr<AnnotationDelegateImpl> annotationDelegate_;
  double scale_ = 0;
  BoundsObserver boundsObserver_;
};
