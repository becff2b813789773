/*
 * Declares one object that is data source and delegate of its own table, delegate of the results
 * table and listener to the search bar, so the lists that the rows index live in one place.
 * onCreateViews() has to run before the table and search members are used. After that,
 * onWillAppear() refills the entry lists and the friends, while a search replaces only its own
 * results.
 */
#pragma once
// The first board of the Contacts tab: the organisation (all contacts and the own department),
// groups and discussions with their counts, the friends entry and every friend with presence,
// and a search of users over the whole organisation. It empties the shared organisation tree
// after each login and returns to itself when the session ends elsewhere. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/ContantModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UISearchController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

// Forward declarations are enough here, as the header uses both types only through shared pointers
// and references.
class UserSearchTableViewController;
class XJUser;

class ContantsBoard_iPhone : public oskit::board::Board,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate,
                             public oskit::ui::UISearchBarDelegate,
                             public oskit::ui::UISearchResultsUpdating {
    OSKIT_CLASS(ContantsBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    // Set on the content of a new cell and searched for on reuse, so both places have to use this
    // value.
    static constexpr long CELL_TAG = 100;
    // Used for the table's rows and for the frames of the content cells, and equal to
    // ContantCell_iPhone::HEIGHT; change them together.
    static constexpr double ROW_HEIGHT = 55;
    // Milliseconds between a change of the search text and the query.
    static constexpr std::int64_t SEARCH_DELAY_MS = 500;

    ~ContantsBoard_iPhone() override;

    void onCreateViews() override;
    void onWillAppear() override;

    // Ends an active search and does nothing before the views are created.
    void hideSearchController();
    // Refills the lists only; the caller has to rebuild the footer and reload the table for the
    // change to show.
    void initData();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    void searchBarTextDidBeginEditing(oskit::ui::UISearchBar& searchBar) override;
    void searchBar_textDidChange(oskit::ui::UISearchBar& searchBar, const std::string& text) override;
    void searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar) override;
    void updateSearchResultsForSearchController(oskit::ui::UISearchController& controller) override;

    // The list accessors return the live members, whose contents change with the next read or
    // search, so keep no iterators or element references.
    const std::vector<ContantModel>& companysArray() const { return companysArray_; }
    const std::vector<ContantModel>& groupsArray() const { return groupsArray_; }
    const std::vector<ContantModel>& friendGroupsArray() const { return friendGroupsArray_; }
    const Users& friendArray() const { return friendArray_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UISearchController>& searchController() const { return searchController_; }
    const std::shared_ptr<UserSearchTableViewController>& resultsTableController() const { return resultsTableController_; }

private:
    std::weak_ptr<ContantsBoard_iPhone> weakSelf();
    void createSearch();
    void observeSession();
    void readFriends();
    void rebuildFooter();
    void searchUsers(const std::string& text);
    void openUser(const XJUser& user);
    void push(const std::shared_ptr<oskit::board::Board>& board);
    // The pointer refers to a member and lasts as long as the board, but the entries behind it are
    // replaced by initData().
    const std::vector<ContantModel>* entriesOf(long section) const;

    std::vector<ContantModel> companysArray_;
    std::vector<ContantModel> groupsArray_;
    std::vector<ContantModel> friendGroupsArray_;
    // Holds no nulls and is sorted by name; the rows of section 3 index it directly.
    Users friendArray_;
    Users searchResults_;
    // These three are null until onCreateViews() has run.
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UISearchController> searchController_;
    std::shared_ptr<UserSearchTableViewController> resultsTableController_;
};
