/*
 * Fills a clear, clipping view with one black image view whose placeholder picture is scaled to
 * fit, and sizes that image view to the bounds again at each layout.
 */
#include "DEVoviVIRER/src/conf/ui/video/VDefaultView.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"

using namespace oskit::ui;

VDefaultView::VDefaultView() {
  setBackgroundColor(UIColor::clearColor());
  setClipsToBounds(true);
  _defaultView = std::make_shared<UIImageView>(bounds());
  _defaultView->setBackgroundColor(UIColor::blackColor());
  _defaultView->setImage(DEVoviVIRERBundleImage("ic_video_default"));
  _defaultView->setContentMode(UIViewContentMode::scaleAspectFit);
  addSubview(_defaultView);
}

void VDefaultView::layoutSubviews() {
  UIView::layoutSubviews();
  _defaultView->setFrame(bounds());
}
