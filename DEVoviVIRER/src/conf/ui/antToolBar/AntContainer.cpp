/*
 * Links a container view to the manager of its toolbar, passing layout and front-ordering on to
 * it; both the manager and the annotation view are held weakly, so their owners must keep them
 * alive.
 */
#include "DEVoviVIRER/src/conf/ui/antToolBar/AntContainer.h"

void AntContainer::addAntToolbar(const std::shared_ptr<AnnotateBarMgr>& manager) {
  annotateBarMgr_ = manager;
  // shared_from_this requires the container to be owned by a shared_ptr already.
  if (manager) manager->setAntToolBarWithParent(std::static_pointer_cast<UIView>(shared_from_this()));
}

void AntContainer::removeAntToolbar() {
  if (auto manager = annotateBarMgr_.lock())
    if (auto toolbar = manager->annotateToolbar()) toolbar->removeFromSuperview();
  annotateBarMgr_.reset();
}

void AntContainer::setHiddenAnnotaion(bool hidden) {
  if (hidden) return;
  if (auto manager = annotateBarMgr_.lock()) manager->bringAnnotationToFront();
}

void AntContainer::layoutSubviews() {
  if (auto view = antView_.lock()) view->setFrame(bounds());
  if (auto manager = annotateBarMgr_.lock()) manager->layoutViews();
}
