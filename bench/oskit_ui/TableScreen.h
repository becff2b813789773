#pragma once
// A settings-style screen: a navigation stack with a table of many rows inside a tab bar.
#include <memory>

#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIWindow.h"

class TableScreen : public oskit::ui::UIViewController, public oskit::ui::UITableViewDataSource {
 public:
  explicit TableScreen(long rows) : rows_(rows) {}

  // Builds the window with tab bar, navigation bar and this table, on a 375 × 667 screen.
  static std::shared_ptr<TableScreen> show(long rows, std::shared_ptr<oskit::ui::UIWindow>& window);

  void viewDidLoad() override;
  long tableView_numberOfRowsInSection(oskit::ui::UITableView&, long) override { return rows_; }
  std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& table,
                                                                              oskit::ui::NSIndexPath ip) override;
  const std::shared_ptr<oskit::ui::UITableView>& table() const { return table_; }

 private:
  long rows_;
  std::shared_ptr<oskit::ui::UITableView> table_;
};
