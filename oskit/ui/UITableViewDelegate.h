/*
 * Lets an app adjust a table's heights, section views, selection and editing without supplying
 * data. Every method has a default, so an implementer overrides just what it needs. The table
 * holds its delegate weakly, so the owner must keep it alive.
 */
#pragma once
#include <memory>
#include <vector>

#include "oskit/ui/NSIndexPath.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UIScrollView.h"

namespace oskit::ui {

class UITableView;
class UITableViewCell;
class UITableViewRowAction;

// A height answer meaning "use the table's own height".
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

// Extends the scroll delegate, so one object can receive both scrolling and row callbacks.
class UITableViewDelegate : public UIScrollViewDelegate {
 public:
  // The default is negative, so it cannot be mistaken for a real height; zero remains a valid
  // answer.
  virtual CGFloat tableView_heightForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {
    return UITableViewAutomaticDimension;
  }
  virtual CGFloat tableView_heightForHeaderInSection(UITableView& tableView, long section) {
    return UITableViewAutomaticDimension;
  }
  virtual CGFloat tableView_heightForFooterInSection(UITableView& tableView, long section) {
    return UITableViewAutomaticDimension;
  }
  // Null means the delegate has no view of its own for this header.
  virtual std::shared_ptr<UIView> tableView_viewForHeaderInSection(UITableView& tableView, long section) {
    return nullptr;
  }
  virtual std::shared_ptr<UIView> tableView_viewForFooterInSection(UITableView& tableView, long section) {
    return nullptr;
  }
  virtual bool tableView_shouldHighlightRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) { return true; }
  virtual void tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {}
  virtual void tableView_didDeselectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) {}
  virtual void tableView_willDisplayCell_forRowAtIndexPath(UITableView& tableView, UITableViewCell& cell,
                                                           NSIndexPath indexPath) {}
  virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(UITableView& tableView, UITableViewCell& cell,
                                                                NSIndexPath indexPath) {}
  // What the row's control offers in editing mode (rows the data source lets edit).
  virtual UITableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UITableView& tableView,
                                                                             NSIndexPath indexPath) {
    return UITableViewCellEditingStyle::deleteStyle;
  }
  // An empty list means the row has no swipe actions, and the table's
  // showEditActionsForRowAtIndexPath then returns false.
  virtual std::vector<std::shared_ptr<UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(
      UITableView& tableView, NSIndexPath indexPath) {
    return {};
  }
};

}  // namespace oskit::ui
