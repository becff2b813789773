/*
 * Ties the annotation bar to this view: the manager gets the container as its parent, and each
 * layout pass sizes the board first and then lets the manager place the bar.
 */
#include "ZULPro/view/Meeting/window/XJ_AntContainer.h"

#include "ZULPro/view/Meeting/window/XJ_AnnotateBarMgr.h"

void XJ_AntContainer::addAntToolbar(const std::shared_ptr<XJ_AnnotateBarMgr>& manager)
{
    _annotateBarMgr = manager;
    if (manager) manager->setAntToolBarWithParent(std::static_pointer_cast<oskit::ui::UIView>(shared_from_this()));
}

void XJ_AntContainer::removeAntToolbar()
{
    // The strip is reached through the manager, so it must leave the view tree before the manager
    // is let go.
    if (_annotateBarMgr && _annotateBarMgr->annotateToolbar()) _annotateBarMgr->annotateToolbar()->removeFromSuperview();
    _annotateBarMgr.reset();
}

void XJ_AntContainer::layoutSubviews()
{
    if (_antView) _antView->setFrame(bounds());
    if (_annotateBarMgr) _annotateBarMgr->layoutViews();
}
