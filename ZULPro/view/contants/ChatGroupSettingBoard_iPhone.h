#pragma once
// The settings of a group or discussion chat: the member grid, then rows that depend on the kind
// of group and on the signed-in user's role in it: the names, the group files, the roaming
// messages, pinning and muting, administrators and hand-over for the owner, clearing the local
// history and, last, quitting or dismissing. Quitting and dismissing wait for their own result:
// done closes the settings and the chat under them, a refusal or time-out is reported as failed.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/settings/GroupLeaveRequest.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJGroup;
class XJUser;

class ChatGroupSettingBoard_iPhone : public oskit::board::Board,
                                     public oskit::ui::UITableViewDataSource,
                                     public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(ChatGroupSettingBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    using Sections = std::vector<std::vector<std::string>>;
    // The group's file space lives in a library above these screens: the app installs how to make it.
    using FileSpaceMaker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJGroup>)>;
    static void setFileSpaceMaker(FileSpaceMaker maker);

    static constexpr std::int64_t RESULT_DELAY_MS = 20;
    static constexpr std::int64_t CLOSE_DELAY_MS = 1000;
    static constexpr long CLEAR_SHEET_TAG = 100;
    static constexpr long DISMISS_SHEET_TAG = 101;
    static constexpr long QUIT_SHEET_TAG = 102;
    static constexpr long TOP_SWITCH_TAG = 100;
    static constexpr long MUTE_SWITCH_TAG = 101;
    static constexpr std::size_t LONGEST_DETAIL = 10;  // UTF-16 units
    static constexpr double DETAIL_MINIMUM_SCALE = 0.5;

    ~ChatGroupSettingBoard_iPhone() override;

    void setGroup(std::shared_ptr<XJGroup> value) { group_ = std::move(value); }
    const std::shared_ptr<XJGroup>& group() const { return group_; }

    void onCreateViews() override;
    void onWillAppear() override;

    void initData();
    void loadData();
    std::shared_ptr<XJUser> getMemberByUserID(const std::string& userID) const;
    static Users sortedMembers(Users members, const std::string& ownerID);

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

    void switchAction(oskit::ui::UIControl& control);
    void actionSheet_clickedButtonAtIndex(long tag, long buttonIndex);
    void handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_ADD();
    void handleUISignal_GroupSettingHeadCell_iPhone_SIGNAL_REMOVE();
    void onGetGroupMembers(const oskit::Notification& notification);
    void onExitGroup(const oskit::Notification& notification);
    void onDeleteGroup(const oskit::Notification& notification);
    // The mute switch follows the stored flag once the server answered the change.
    void onSetGroupMsgHideFlag(const oskit::Notification& notification);
    // Pops to the board under the chat screen, so that settings and chat close together.
    void goBack();

    // A detail text cut to its first 10 UTF-16 units followed by "...".
    static std::string shortDetail(const std::string& text);

    const Users& groupMembers() const { return groupMembers_; }
    const Sections& titleArray() const { return titleArray_; }
    bool isSelfOwner() const { return isSelfOwner_; }
    bool isSelfManager() const { return isSelfManager_; }
    bool isTalk() const;
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    std::weak_ptr<ChatGroupSettingBoard_iPhone> weakSelf();
    std::string signedInUserID() const;
    void addDetail(oskit::ui::UITableViewCell& cell, const std::string& title);
    void addSwitch(oskit::ui::UITableViewCell& cell, long tag, bool on);
    // The name, description and nickname editors, for the row of that title.
    void openEditor(const std::string& title);
    void openAdministrators();
    void openMemberList(const std::string& title, bool select, bool singleSelect, Users noSelect);
    void inviteMembers(const std::vector<std::string>& chosen);
    void askWithSheet(const std::string& title, long tag);
    void leaveGroup(long tag);
    void onLeaveResult(const std::any& object);
    void push(const std::shared_ptr<oskit::board::Board>& board);

    std::shared_ptr<XJGroup> group_;
    Users groupMembers_;
    Sections titleArray_;
    bool isSelfOwner_ = false;
    bool isSelfManager_ = false;
    GroupLeaveRequest leaveRequest_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
