/*
 * Declares a board that is both data source and delegate of the table it holds, so row counts,
 * cells, heights and taps are all answered by one object. The partner comes in through setUser and
 * is kept beside the row titles, one DiscussionRequest and a group pointer. Outside code can read
 * the partner, titles, group and table, but of these only the partner has a setter.
 */
#pragma once
// "Chat settings" of a one-to-one chat: the partner's profile row, the roaming messages, widening
// the chat into a discussion with more people, pinning and clearing the local history. The
// discussion it asked for opens as soon as the server confirms it; a refusal or a time-out is
// reported as failed. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/settings/DiscussionRequest.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

// Only shared pointers to these two are declared here, so incomplete types are enough; a source
// that reaches into either class has to include its full header.
class XJGroup;
class XJUser;

class ChatSettingBoard_iPhone : public oskit::board::Board,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(ChatSettingBoard_iPhone, oskit::board::Board)

public:
    static constexpr std::int64_t RESULT_DELAY_MS = 20;
    static constexpr double PROFILE_HEIGHT = 70;
    static constexpr long CLEAR_SHEET_TAG = 100;

    ChatSettingBoard_iPhone();
    ~ChatSettingBoard_iPhone() override;

    // Stores the pointer and nothing more: a table already on screen is not reloaded by it, and a
    // null replaces the former partner.
    void setUser(std::shared_ptr<XJUser> value) { user_ = std::move(value); }
    const std::shared_ptr<XJUser>& user() const { return user_; }

    void onCreateViews() override;
    void onDeleteViews() override;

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
    // Gets the sheet's tag instead of the sheet itself, so sheets can be told apart here by number
    // alone.
    void actionSheet_clickedButtonAtIndex(long tag, long buttonIndex);
    void createDiscussionWith(const std::vector<std::string>& chosen);
    void onCreateTempTalk(const oskit::Notification& notification);
    void unRegistNotification();
    void actionBack();

    // These getters return references to the members, so a caller that may outlive the board must
    // take a copy.
    const std::vector<std::string>& titleArray() const { return titleArray_; }
    const std::shared_ptr<XJGroup>& createdGroup() const { return createdGroup_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    // A callback holding this handle does not keep the board alive; it has to lock it and stop
    // when the result is null.
    std::weak_ptr<ChatSettingBoard_iPhone> weakSelf();
    void addNewMembers();
    void push(const std::shared_ptr<oskit::board::Board>& board);

    std::shared_ptr<XJUser> user_;
    std::vector<std::string> titleArray_;
    // Held by value, so it ends with the board. Members are destroyed in reverse order, which
    // means the table and group pointers below are already released when its destructor runs.
    DiscussionRequest discussionRequest_;
    // Starts out null, so readers of createdGroup() must test it.
    std::shared_ptr<XJGroup> createdGroup_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
