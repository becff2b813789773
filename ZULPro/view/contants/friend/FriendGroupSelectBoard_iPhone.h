#pragma once
// "Select friend group": the signed-in user's friend groups with a check mark on the one that
// holds the user, and a row that creates a new one. In placement mode (the profile) a tap
// places the user: added to the group, moved into it, or, on the checked group, no longer a
// friend; a new group takes the user at once. In select mode (the invitation screen) the tapped
// or new group goes to the select action and the chooser closes, without a server call.
// Only this chooser's own requests end its "Setting..." tip; a refused or unanswered one shows
// as failed. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJGroup;
class XJUser;

class FriendGroupSelectBoard_iPhone : public oskit::board::Board,
                                      public oskit::ui::UITableViewDataSource,
                                      public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendGroupSelectBoard_iPhone, oskit::board::Board)

public:
    using Groups = std::vector<std::shared_ptr<XJGroup>>;
    using SelectActionBlock = std::function<void(const std::shared_ptr<XJGroup>& group)>;
    static constexpr double ROW_HEIGHT = 42;
    static constexpr double HEADER_HEIGHT = 15;
    static constexpr std::int64_t ADD_DONE_DELAY_MS = 20;
    static constexpr std::int64_t DONE_DELAY_MS = 200;

    ~FriendGroupSelectBoard_iPhone() override;

    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    // The group holding the user; none when the user is in none.
    void setGroupID(std::optional<std::string> groupID) { groupID_ = std::move(groupID); }
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    void setSelectActionBlock(SelectActionBlock block) { selectActionBlock_ = std::move(block); }
    const std::optional<std::string>& groupID() const { return groupID_; }

    void onCreateViews() override;

    void reloadData();
    void reloadCurrentGroup();
    void showAddGroupAlertView();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Groups& groupList() const { return groupList_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    std::weak_ptr<FriendGroupSelectBoard_iPhone> weakSelf();
    void observeResults();
    void selectGroup(const std::shared_ptr<XJGroup>& group);
    void placeUser(const std::shared_ptr<XJGroup>& group);
    // Sends the placement into the group: a move from the current group, or an add.
    void placeInto(const std::string& groupID);
    void waitFor(std::int64_t sent, const std::string& action);
    void onNewGroup(const XJFriendResult& result, const std::shared_ptr<XJGroup>& group);
    void onPlaced(bool succeeded);

    Groups groupList_;
    bool isSelectMode_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<XJUser> user_;
    std::optional<std::string> groupID_;
    SelectActionBlock selectActionBlock_;
    FriendRequestInFlight request_;
};
