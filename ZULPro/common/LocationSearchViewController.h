#pragma once
// The results list of the location picker's place search: one row per place, its name above its
// address. The picker that owns it handles the selection.

#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

struct LocationSearchResult {
    std::string name;
    std::string address;
};

class LocationSearchViewController : public oskit::ui::UIViewController, public oskit::ui::UITableViewDataSource {
    OSKIT_CLASS(LocationSearchViewController, oskit::ui::UIViewController)

public:
    void loadView() override;

    const std::vector<LocationSearchResult>& searchResults() const { return searchResults_; }
    // The owner reloads the table afterwards.
    void setSearchResults(std::vector<LocationSearchResult> results) { searchResults_ = std::move(results); }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;

private:
    std::vector<LocationSearchResult> searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
