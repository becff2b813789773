#pragma once
// "Set admin": the owner's list of the group's other members, each with its role; tapping one
// offers to make the member an administrator or to take the role back. The roles shown are
// those the server keeps: the server's list of administrators, asked for at every appearance,
// and its answer to a change, which sets the role of the member asked for and of those it names.
// Main thread only.
#include <memory>

#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"

class GroupAdminSettingBoard_iPhone : public GroupMemberListBoard_iPhone {
    OSKIT_CLASS(GroupAdminSettingBoard_iPhone, GroupMemberListBoard_iPhone)

public:
    void onCreateViews() override;
    void onWillAppear() override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    // Asks the server for the administrators, unless the group is a discussion.
    void initData();
    void onGetGroupManagerDone(const oskit::Notification& note);
    void onSetGroupManagerDone(const oskit::Notification& note);

    const std::shared_ptr<XJUser>& selectedMember() const { return selectedMember_; }

private:
    std::weak_ptr<GroupAdminSettingBoard_iPhone> weakAdminBoard();
    void askToChangeRole(const std::shared_ptr<XJUser>& member);
    void changeRole();
    // Sets the role of the listed members that the answer names.
    void applyRoles(const oskit::Notification& note, bool onlyNamed);

    std::shared_ptr<XJUser> selectedMember_;
    // The member whose change waits for its confirmation: the user may tap another meanwhile.
    std::shared_ptr<XJUser> memberBeingChanged_;
    bool waitingForChange_ = false;
};
