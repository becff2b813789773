/*
 * Puts the results view over the context view or takes it away as the search turns on or off, then
 * tells the updater. Setting the current state again does nothing.
 */
#include "oskit/ui/UISearchController.h"

namespace oskit::ui {

UISearchController::UISearchController(std::shared_ptr<UIViewController> searchResultsController)
    : searchBar_(std::make_shared<UISearchBar>(CGRect{{0, 0}, {320, 44}})), results_(std::move(searchResultsController)) {}

void UISearchController::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  auto context = context_.lock();
  if (results_ && context) {
    auto& resultsView = results_->view();
    if (active) {
      // A bar ending at 44 in a context 667 high leaves 623 for the results.
      CGFloat top = searchBar_->frame().maxY();
      resultsView->setFrame({{0, top}, {context->bounds().size.width, context->bounds().size.height - top}});
      context->addSubview(resultsView);
    } else {
      resultsView->removeFromSuperview();
    }
  }
  if (auto updater = updater_.lock()) updater->updateSearchResultsForSearchController(*this);
}

}  // namespace oskit::ui
