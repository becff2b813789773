#pragma once
// The members of one group or discussion, with a search over their names. The opener chooses
// the use by what it sets before the push: browsing (a tap opens the member's profile), handing
// the group to another owner (`isSingleSelectMode`), removing members (`isSelectMode`, several
// ticked, then "Delete"), or picking a member to mention (`isSingleSelectMode` with a
// `sureBlock`, which gets the member's id, or ALL_MEMBERS from the "@All" button of the owner
// or an administrator; the board then goes back). A removal or transfer closes the board when
// the server confirms it; a refusal, or no answer in time, is shown as a failure and the board
// stays. Only the answer to the board's own request counts. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class GroupMemberCell_iPhone;
class ListSearchDisplay;
class XJGroup;
class XJUser;

class GroupMemberListBoard_iPhone : public oskit::board::Board,
                                    public oskit::ui::UITableViewDataSource,
                                    public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(GroupMemberListBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    using SureBlock = std::function<void(const std::vector<std::string>& chosen)>;

    // The one entry the mention picker hands over for the whole group.
    static constexpr const char* ALL_MEMBERS = "__全体成员";
    static constexpr long CELL_TAG = 100;

    ~GroupMemberListBoard_iPhone() override;

    // Set by the opener before the push.
    const Users& groupMembers() const { return groupMembers_; }
    void setGroupMembers(Users members) { groupMembers_ = std::move(members); }
    void setNoShowGroupMembers(std::optional<Users> users) { noShowGroupMembers_ = std::move(users); }
    void setNoSelectGroupMembers(std::optional<Users> users) { noSelectGroupMembers_ = std::move(users); }
    const std::shared_ptr<XJGroup>& group() const { return group_; }
    void setGroup(std::shared_ptr<XJGroup> group) { group_ = std::move(group); }
    bool isSelectMode() const { return isSelectMode_; }
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    bool isSingleSelectMode() const { return isSingleSelectMode_; }
    void setIsSingleSelectMode(bool on) { isSingleSelectMode_ = on; }
    void setSureBlock(SureBlock block) { sureBlock_ = std::move(block); }

    void onCreateViews() override;
    void onWillAppear() override;

    // Leaves out the members of `noShowGroupMembers`, keeping the order.
    void initShowGroupMember();
    // The signed-in user is an administrator of the group.
    bool isManager() const;
    void setupNavigationBar();
    void rightTouched();
    void selectAllMember();
    void actionBack();
    // Answers to this board's removal and transfer: a success closes the board after its tip; a
    // failure says so and leaves it open.
    void onDelGroupMembersDone(const oskit::Notification& note);
    void onChangeGroupOwner(const oskit::Notification& note);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const std::vector<std::string>& selectedUserList() const { return selectedUserList_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

protected:
    enum class Request { none, removal, transfer };

    std::weak_ptr<GroupMemberListBoard_iPhone> weakSelf();
    void fillRow(GroupMemberCell_iPhone& row, const std::shared_ptr<XJUser>& member) const;
    // The member of the tapped row of the main or the result table; none past the list.
    std::shared_ptr<XJUser> memberAt(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) const;

    std::shared_ptr<XJGroup> group_;
    std::vector<std::string> selectedUserList_;

private:
    void removeChosenMembers();
    void transferTo(const std::string& userID);
    // Waits for the answer when the facade took the request; says it failed when it did not.
    void startRequest(Request request, std::int64_t result);
    // True when the notification answers the request this board waits for, with success.
    bool takeOutcome(Request request, const oskit::Notification& note);
    bool isOwner(const XJUser& member) const;
    bool mayNotBeChosen(const XJUser& member) const;
    void toggle(const XJUser& member);
    void confirmSingleChoice(const std::shared_ptr<XJUser>& member);
    void showProfile(const XJUser& member);
    void askToDelete();
    void finishWithSuccess();

    Users groupMembers_;
    std::optional<Users> noShowGroupMembers_;
    std::optional<Users> noSelectGroupMembers_;
    bool isSelectMode_ = false;
    bool isSingleSelectMode_ = false;
    SureBlock sureBlock_;
    Request pending_ = Request::none;
    Users searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
