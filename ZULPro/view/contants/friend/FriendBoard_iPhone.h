#pragma once
// "Friends": the signed-in user's friend groups, each with how many friends it holds, read from
// the store on every appearance; a search over all friends; "Manage" opens the friend-group
// management. A group opens its friends; a found friend opens the chat. Main thread only.

#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJGroup;
class XJUser;

class FriendBoard_iPhone : public oskit::board::Board,
                           public oskit::ui::UITableViewDataSource,
                           public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendBoard_iPhone, oskit::board::Board)

public:
    using Groups = std::vector<std::shared_ptr<XJGroup>>;
    using Users = std::vector<std::shared_ptr<XJUser>>;
    static constexpr long CELL_TAG = 100;

    void onCreateViews() override;
    void onWillAppear() override;

    void initData();
    void getAllFriends();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Groups& groupList() const { return groupList_; }
    const Users& allFriend() const { return allFriend_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    std::weak_ptr<FriendBoard_iPhone> weakSelf();
    void openGroup(const std::shared_ptr<XJGroup>& group);

    std::shared_ptr<ListSearchDisplay> searchDisplay_;
    Groups groupList_;
    Users allFriend_;
    bool allFriendLoaded_ = false;
    Users searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
