#include "ZULPro/view/RealtimeVideo/IM_VSupportView.h"

void IM_VSupportView::doubleTapped()
{
    if (bounds() == oskit::ui::CGRect{} || !imDelegate_) return;
    imDelegate_->IM_VSupportViewDelegate_updateRect(*this);
}
