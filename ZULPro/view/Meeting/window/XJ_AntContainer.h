#pragma once
// Holds the shared whiteboard view filled into its bounds, with the annotation bar above it.
#include <memory>

#include "oskit/ui/UIView.h"

class XJ_AnnotateBarMgr;

class XJ_AntContainer : public oskit::ui::UIView {
    OSKIT_CLASS(XJ_AntContainer, oskit::ui::UIView)

public:
    using UIView::UIView;

    void setAntView(const std::shared_ptr<oskit::ui::UIView>& view) { _antView = view; }
    void addAntToolbar(const std::shared_ptr<XJ_AnnotateBarMgr>& manager);
    void removeAntToolbar();
    // The bar stays where it is: the container shows nothing else above the board.
    void setHiddenAnnotaion(bool) {}
    void layoutSubviews() override;

private:
    std::shared_ptr<oskit::ui::UIView> _antView;
    std::shared_ptr<XJ_AnnotateBarMgr> _annotateBarMgr;
};
