/*
 * One board serves as data source and delegate for two tables, the group's friends and the search
 * results. Set the group id, and the group for its title, before the views are created, because
 * onCreateViews() reads both. A removal runs from the swipe through removeFriend() to
 * onRemoveUserDone(), with removal_ holding the request in between.
 */
#pragma once
// The friends of one friend group, titled with the group's name. A friend opens the one-to-one
// chat; swiping a friend removes the friendship after a confirmation (by the invited-friend
// removal where friends are made by invitation). The search finds friends of every group.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJGroup;
class XJUser;

class FriendListBoard_iPhone : public oskit::board::Board,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendListBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    // Milliseconds handed to answerLater() for the removal reply.
    static constexpr std::int64_t REMOVAL_DELAY_MS = 200;

    ~FriendListBoard_iPhone() override;

    // Chooses the friends listed and the group a removal is sent for. It is read by initData(), so
    // a later change shows only after that has run and the table is reloaded.
    void setFriendGroupID(std::string groupID) { friendGroupID_ = std::move(groupID); }
    // Used for the title alone, and not for the default group, which has a localised one; null
    // gives an empty title.
    void setGroup(std::shared_ptr<XJGroup> group) { group_ = std::move(group); }
    const std::string& friendGroupID() const { return friendGroupID_; }

    void onCreateViews() override;
    // Reads the group's friends and title again but does not redraw; reload the table afterwards.
    void initData();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                        oskit::ui::UITableViewCellEditingStyle style,
                                                        oskit::ui::NSIndexPath indexPath) override;

    const Users& friendList() const { return friendList_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    std::weak_ptr<FriendListBoard_iPhone> weakSelf();
    // The reference points at a member and follows its changes.
    const Users& listOf(const oskit::ui::UITableView& tableView) const;
    void removeFriend(const std::shared_ptr<XJUser>& user);
    void onRemoveUserDone(const XJFriendResult& result);

    std::shared_ptr<ListSearchDisplay> searchDisplay_;
    Users friendList_;
    // Friends of all groups, the pool the search filters; loaded when the views are created.
    Users allFriend_;
    Users searchResults_;
    // Row of the last swipe; meaningful only together with selectedInResults_.
    long selectRow_ = 0;
    bool selectedInResults_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::string friendGroupID_;
    std::shared_ptr<XJGroup> group_;
    // While this waits for a reply, further removals are ignored.
    FriendRequestInFlight removal_;
};
