/*
 * Builds a clear, clipping view around one black image view, which holds the default picture and
 * follows the outer size through its autoresizing mask.
 */
#include "ZULPro/view/Meeting/video/XJ_VDefaultView.h"

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

XJ_VDefaultView::XJ_VDefaultView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setClipsToBounds(true);
    // Starts at 0, 0 because a child's frame is given in its parent's coordinates.
    defaultView_ = std::make_shared<UIImageView>(CGRect{0, 0, frame.size.width, frame.size.height});
    defaultView_->setBackgroundColor(UIColor::blackColor());
    defaultView_->setContentMode(UIViewContentMode::scaleAspectFit);
    defaultView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    defaultView_->setImage(UIImage::imageNamed("ic_video_default"));
    addSubview(defaultView_);
}
