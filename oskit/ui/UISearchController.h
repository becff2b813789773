#pragma once
// A search bar with a results screen: while active the results controller's view lies over the
// view that defines the presentation context, below the search bar; the updater hears every
// activation.
#include <memory>

#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

class UISearchController;

class UISearchResultsUpdating {
 public:
  virtual ~UISearchResultsUpdating() = default;
  virtual void updateSearchResultsForSearchController(UISearchController& controller) {}
};

class UISearchController {
 public:
  explicit UISearchController(std::shared_ptr<UIViewController> searchResultsController);

  const std::shared_ptr<UISearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<UIViewController>& searchResultsController() const { return results_; }
  void setSearchResultsUpdater(std::weak_ptr<UISearchResultsUpdating> updater) { updater_ = std::move(updater); }
  bool dimsBackgroundDuringPresentation() const { return dims_; }
  void setDimsBackgroundDuringPresentation(bool on) { dims_ = on; }
  // The view the results are shown over (the controller that defines the presentation context).
  void setPresentationContextView(std::weak_ptr<UIView> view) { context_ = std::move(view); }

  bool isActive() const { return active_; }
  void setActive(bool active);

 private:
  std::shared_ptr<UISearchBar> searchBar_;
  std::shared_ptr<UIViewController> results_;
  std::weak_ptr<UISearchResultsUpdating> updater_;
  std::weak_ptr<UIView> context_;
  bool dims_ = true;
  bool active_ = false;
};

}  // namespace oskit::ui
