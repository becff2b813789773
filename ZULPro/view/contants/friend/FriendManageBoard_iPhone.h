#pragma once
// The editing screen of the signed-in user's friend groups: an always-editing list that adds a
// friend group, renames one (tap) and deletes one (its delete control). The default group is
// listed but neither renamed nor deleted. Each change goes to the server; the list is read
// again from the store once the server answered this screen's request, and a refused or
// unanswered one says so. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJGroup;

class FriendManageBoard_iPhone : public oskit::board::Board,
                                 public oskit::ui::UITableViewDataSource,
                                 public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendManageBoard_iPhone, oskit::board::Board)

public:
    using Groups = std::vector<std::shared_ptr<XJGroup>>;
    static constexpr double ROW_HEIGHT = 42;
    static constexpr std::int64_t RELOAD_DELAY_MS = 200;
    static constexpr std::int64_t REOPEN_DELAY_MS = 500;

    ~FriendManageBoard_iPhone() override;

    void onCreateViews() override;

    void showAddGroupAlertView();
    void showEditGroupView();
    void reloadData();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                        oskit::ui::UITableViewCellEditingStyle style,
                                                        oskit::ui::NSIndexPath indexPath) override;

    const Groups& groupList() const { return groupList_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    std::weak_ptr<FriendManageBoard_iPhone> weakSelf();
    std::shared_ptr<XJGroup> selectedGroup() const;
    // False (with its tip, and the dialog again shortly) for a name that cannot be sent.
    bool checkName(const std::string& name, std::function<void()> reopen);
    void send(std::int64_t sent, const std::string& action, FriendRequestInFlight::Matcher matcher);
    void showMessage(const std::string& text);
    void observeResults();

    Groups groupList_;
    long selectRow_ = 0;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    FriendRequestInFlight request_;
};
