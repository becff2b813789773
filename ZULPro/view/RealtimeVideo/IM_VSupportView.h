#pragma once
// A pane of the call screen's video area: a meeting-window pane whose double tap goes to the
// call's own delegate protocol. A pane without video is hidden rather than given a placeholder.
#include "ZULPro/view/Meeting/video/XJ_VSupportView.h"
#include "ZULPro/view/RealtimeVideo/IM_VSupportViewDelegate.h"

class IM_VSupportView : public XJ_VSupportView {
    OSKIT_CLASS(IM_VSupportView, XJ_VSupportView)

public:
    // Not owned: the area that holds the pane clears it before it goes.
    IM_VSupportViewDelegate* imDelegate() const { return imDelegate_; }
    void setImDelegate(IM_VSupportViewDelegate* delegate) { imDelegate_ = delegate; }

    void doubleTapped() override;

private:
    IM_VSupportViewDelegate* imDelegate_ = nullptr;
};
