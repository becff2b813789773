/*
 * Declares one board that serves as delegate of its search bar and as both data source and
 * delegate of its table, so typing, drawing and tapping all meet in the same stored results. The
 * search bar and the cancel button come with onCreateViews, the table with the first refresh after
 * a search, and the empty-result label when it is first needed. Until then their accessors return
 * null pointers.
 */
#pragma once
// The global search: while the user types, the local store's users, groups and chats whose
// message subjects hold the text, in titled sections with the text marked; a user opens the
// profile, a group its chat, a chat with one matching message the chat at that message, one
// with more the list of its matching messages. Cancel tells the delegate. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/SearchDataManager.h"
#include "ZULPro/view/contants/XJSearchViewDelegate.h"
#include "ZULPro/view/contants/XJ_Label.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class SearchViewController : public oskit::board::Board,
                             public oskit::ui::UISearchBarDelegate,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(SearchViewController, oskit::board::Board)

public:
    // Equal to SearchResultCell::HEIGHT, whose layout is fixed: the avatar ends at 56, so a lower
    // row would soon cut it. Change both together.
    static constexpr double ROW_HEIGHT = 65;
    static constexpr double HEADER_HEIGHT = 40;
    // Used between sections; the last section has a footer height of 0.
    static constexpr double FOOTER_HEIGHT = 5;

    ~SearchViewController() override;

    // Held weakly, so the board does not keep its delegate alive, and a delegate that is gone is
    // passed over on cancel.
    void setDelegate(std::weak_ptr<XJSearchViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UISearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<oskit::ui::UIButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<XJ_Label>& emptyLabel() const { return emptyLabel_; }
    const std::vector<std::string>& groupTypeArray() const { return groupTypeArray_; }
    const SearchDataManager::Sections& resultDictionary() const { return resultDictionary_; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onWillDisappear() override;

    void searchBar_textDidChange(oskit::ui::UISearchBar& searchBar, const std::string& text) override;
    void searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar) override;
    // Public besides the button's handler, which calls it. The search bar's own cancel event goes
    // to searchBarCancelButtonClicked instead.
    void cancelTouched();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForFooterInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::weak_ptr<SearchViewController> weakSelf();
    void buildSearchView();
    // Takes the text that was searched for, as the search bar may hold another by the time the
    // queued call runs.
    void refresh(const std::string& text);
    void showEmptyText(const std::string& text);
    // The reference points into resultDictionary_ or to a shared empty list, so it is for use at
    // once, not for keeping.
    const SearchDataManager::Results& resultsOf(long section) const;
    void open(const SearchResultDataModel& result);
    void push(const std::shared_ptr<oskit::ui::UIViewController>& next);

    std::weak_ptr<XJSearchViewDelegate> delegate_;
    // Rows by section title. A map sorts by key, so the order on screen has to come from
    // groupTypeArray_, whose entries are the keys looked up here.
    SearchDataManager::Sections resultDictionary_;
    std::vector<std::string> groupTypeArray_;
    std::shared_ptr<oskit::ui::UISearchBar> searchBar_;
    std::shared_ptr<oskit::ui::UIButton> cancelButton_;
    // The navigation bar's title view, which contains searchBar_ and cancelButton_.
    std::shared_ptr<oskit::ui::UIView> searchView_;
    // A subview of the table, so it can be made only once tableView_ exists.
    std::shared_ptr<XJ_Label> emptyLabel_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
