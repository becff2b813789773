#pragma once
// The panes of the call screen's video area: laid out as the meeting window's, on a clear
// background so that the screen's own picture shows through, with the own thumbnail flush in
// the top-right corner.
#include "ZULPro/view/Meeting/video/XJ_KVideoContainerView.h"

class IM_KVideoContainerView : public XJ_KVideoContainerView {
    OSKIT_CLASS(IM_KVideoContainerView, XJ_KVideoContainerView)

public:
    IM_KVideoContainerView(oskit::ui::CGRect frame, VideoKitSource videoKit);

protected:
    oskit::ui::CGRect thumbnailFrame(double width, double height) const override;
};
