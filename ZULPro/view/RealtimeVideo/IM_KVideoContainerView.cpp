#include "ZULPro/view/RealtimeVideo/IM_KVideoContainerView.h"

#include "ZULPro/view/RealtimeVideo/IM_VSupportView.h"
#include "oskit/ui/UIColor.h"

using namespace oskit::ui;

IM_KVideoContainerView::IM_KVideoContainerView(CGRect frame, VideoKitSource videoKit)
    : XJ_KVideoContainerView(frame, std::make_shared<IM_VSupportView>(), std::move(videoKit))
{
    setBackgroundColor(UIColor::clearColor());
}

CGRect IM_KVideoContainerView::thumbnailFrame(double width, double height) const
{
    const double w = width / 3.5;
    return {width - w, 0, w, w * height / width};
}
