/*
 * Declares what a table asks about its content and whom it tells of an edit. Row count and cell
 * must be supplied; the other answers default to one section without titles or editing. The table
 * keeps only a weak pointer to its source, so something else must own it.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/NSIndexPath.h"

namespace oskit::ui {

// Declared only, since the table's header includes this one.
class UITableView;
class UITableViewCell;

enum class UITableViewCellEditingStyle { none, deleteStyle, insert };

class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(UITableView& tableView) { return 1; }
  virtual long tableView_numberOfRowsInSection(UITableView& tableView, long section) = 0;
  virtual std::shared_ptr<UITableViewCell> tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                           NSIndexPath indexPath) = 0;
  virtual std::optional<std::string> tableView_titleForHeaderInSection(UITableView& tableView, long section) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableView_titleForFooterInSection(UITableView& tableView, long section) {
    return std::nullopt;
  }
  // Editing is off unless this is overridden; the commit below does nothing by default.
  virtual bool tableView_canEditRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath) { return false; }
  virtual void tableView_commitEditingStyle_forRowAtIndexPath(UITableView& tableView,
                                                              UITableViewCellEditingStyle style,
                                                              NSIndexPath indexPath) {}
};

}  // namespace oskit::ui
