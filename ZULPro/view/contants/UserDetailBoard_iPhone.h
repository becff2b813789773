#pragma once
// A user's profile: the card, department, position, mobile and room number under the viewing
// rights, the friend group holding the user (when friends are not made by invitation), a link
// to further details, and below "Add as friend" or "Delete friend" (when they are) and "Send
// messages", which applies the friend-verification rule. The details are asked of the server on
// every appearance; a reply about another user is ignored. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJGroup;
class XJUser;

class UserDetailBoard_iPhone : public oskit::board::Board,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(UserDetailBoard_iPhone, oskit::board::Board)

public:
    static constexpr std::int64_t TAP_GUARD_MS = 500;

    UserDetailBoard_iPhone();
    ~UserDetailBoard_iPhone() override;

    // None for a user the store does not know.
    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    const std::shared_ptr<XJUser>& user() const { return user_; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    void initData();
    void createFooterView();
    void addFriend();
    void delFriend();
    void chatTo();
    bool isFriendOrNot() const;
    // True when the rule refuses the chat (and says so).
    bool getThePermissonToSendMessag();

    bool friendAddCheck() const { return friendAddCheck_; }
    const std::string& departMent() const { return departMent_; }
    const std::shared_ptr<XJGroup>& groupInfo() const { return groupInfo_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::weak_ptr<UserDetailBoard_iPhone> weakSelf();
    void registNotification();
    void onGetUserInfo(const XJUser& fetched);
    void onRemoveUserDone(const XJFriendResult& result);
    std::shared_ptr<oskit::ui::UIButton> footerButton(const std::string& title, double top,
                                                      std::function<void()> action) const;
    const std::string& titleAt(oskit::ui::NSIndexPath indexPath) const;

    std::vector<std::vector<std::string>> titleArray_;
    std::string departMent_;
    std::shared_ptr<XJGroup> groupInfo_;
    FriendRequestInFlight removal_;
    bool friendAddCheck_ = false;
    bool tableViewTap_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<XJUser> user_;
};
