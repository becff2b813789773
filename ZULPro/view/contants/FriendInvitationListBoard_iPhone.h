#pragma once
// "New Friends": the friend invitations other users sent, newest first, each with the inviter,
// the message and a status button. A pending one is agreed from its row into the default friend
// group, or opened to be agreed into a chosen group or ignored; a swipe deletes it from this
// device. Showing the list marks every received invitation read; a new invitation shows as it
// arrives. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "ZULPro/view/contants/friend/InvitationModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class FriendInvitationListBoard_iPhone : public oskit::board::Board,
                                         public oskit::ui::UITableViewDataSource,
                                         public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendInvitationListBoard_iPhone, oskit::board::Board)

public:
    using Invitations = std::vector<std::shared_ptr<InvitationModel>>;
    static constexpr long CELL_TAG = 100;
    static constexpr std::int64_t RELOAD_DELAY_MS = 200;

    ~FriendInvitationListBoard_iPhone() override;

    void onCreateViews() override;
    void onWillAppear() override;
    void onDidAppear() override;

    void loadData();
    // The quick accept of a row's status button.
    void agree(const std::shared_ptr<InvitationModel>& invitation);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                        oskit::ui::UITableViewCellEditingStyle style,
                                                        oskit::ui::NSIndexPath indexPath) override;

    const Invitations& list() const { return list_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    std::weak_ptr<FriendInvitationListBoard_iPhone> weakSelf();
    void observe();
    void reloadLater(std::optional<XJFriendResult> ownResult);
    void markRead();
    void deleteInvitation(const std::optional<std::string>& invitationID);

    Invitations list_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    FriendRequestInFlight accept_;
};
