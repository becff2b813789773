#pragma once
// The result list of the Contacts tab's user search: one user row per user, in the order given.
// It only supplies the rows; the Contacts board fills the list, reloads the table and is its
// delegate. Main thread only.

#include <memory>
#include <vector>

#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

class XJUser;

class UserSearchTableViewController : public oskit::ui::UIViewController, public oskit::ui::UITableViewDataSource {
    OSKIT_CLASS(UserSearchTableViewController, oskit::ui::UIViewController)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    static constexpr long CELL_TAG = 100;

    void loadView() override;

    const Users& searchResults() const { return searchResults_; }
    void setSearchResults(Users users) { searchResults_ = std::move(users); }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;

private:
    Users searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
