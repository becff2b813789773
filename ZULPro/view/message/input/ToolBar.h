#pragma once
// Base of the chat input's bar: the bar's stretched background picture.

#include <vector>

#include "oskit/ui/UIView.h"

class ToolBar : public oskit::ui::UIView {
    OSKIT_CLASS(ToolBar, UIView)

public:
    using UIView::UIView;

    virtual void loadToolBar();
    void loadToolBarWithArray(const std::vector<oskit::ui::UIView::Ptr>&) { loadToolBar(); }
};
