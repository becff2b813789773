/*
 * Rebuilds its rows from the local store before each appearance and marks the invitations read
 * once it is on screen. Two notifications, the answer to a request and the arrival of an
 * invitation, lead to the same delayed reload. A quick accept goes through agree(), which sends
 * the request and then arms accept_ with the invitation's id; the observer later asks accept_
 * whether an answer is its own. Callbacks hold the board weakly, so one that fires after the board
 * is gone does nothing.
 */
#include "ZULPro/view/contants/FriendInvitationListBoard_iPhone.h"

#include <algorithm>
#include <map>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "ZULPro/view/contants/friend/FriendInvitationCell_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kFriendInvitationCellIdentifier = "friendInvitationCell";

}  // namespace

FriendInvitationListBoard_iPhone::~FriendInvitationListBoard_iPhone()
{
    // Observers are registered under this pointer as their key, so they have to go before it
    // dangles.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

// Works only while a shared pointer owns the board, so not from a constructor or the destructor.
std::weak_ptr<FriendInvitationListBoard_iPhone> FriendInvitationListBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<FriendInvitationListBoard_iPhone>(shared_from_this());
}

void FriendInvitationListBoard_iPhone::onCreateViews()
{
    const CGRect bounds = view()->bounds();
    tableView_ = PlainListTable::addTo(*this, FriendInvitationCell_iPhone::HEIGHT,
                                       CGRect{0, 0, bounds.size.width, bounds.size.height - 64});
    observe();
    setTitleString(L("New Friends"));
}

void FriendInvitationListBoard_iPhone::observe()
{
    auto weak = weakSelf();
    auto& center = oskit::NotificationCenter::defaultCenter();
    // The notification is posted for answers to requests made elsewhere too. answeredBy() yields a
    // result only for the request this board is waiting for, and other answers cause no reload
    // here.
    center.addObserver(this, XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE(), nullptr,
                       [weak](const oskit::Notification& note) {
                           auto board = weak.lock();
                           if (!board) return;
                           // Answers given on the invitation screen show when the list appears again.
                           if (auto own = board->accept_.answeredBy(note)) board->reloadLater(own);
                       });
    // An arriving invitation answers no request of this board, so the empty result makes the
    // reload leave any loading tips alone.
    center.addObserver(this, XJActions::ACTION_NOTIFY_FRIEND_INVITEUSER_DONE(), nullptr, [weak](const oskit::Notification&) {
        if (auto board = weak.lock()) board->reloadLater(std::nullopt);
    });
    handleUISignal(FriendInvitationCell_iPhone::staticClassName(), FriendInvitationCell_iPhone::SIGNAL_STATUS,
                   [weak](UISignal& signal) {
                       // The signal comes from the row's status button.
                       auto* button = dynamic_cast<UIView*>(signal.source());
                       // The button must be a direct subview of the row for this to find it. A
                       // signal from anything else gives a null row and is ignored.
                       auto* row = button ? dynamic_cast<FriendInvitationCell_iPhone*>(button->superview()) : nullptr;
                       auto board = weak.lock();
                       if (board && row) board->agree(row->invitation());
                   });
}

// Reloads after 200 ms, first ending the loading tips when `ownResult` carries the answer to this
// board's own accept. The result is captured by value because the block outlives this call.
void FriendInvitationListBoard_iPhone::reloadLater(std::optional<XJFriendResult> ownResult)
{
    auto weak = weakSelf();
    oskit::MainQueue::asyncAfter(RELOAD_DELAY_MS, [weak, ownResult] {
        auto board = weak.lock();
        if (!board) return;
        if (ownResult) {
            board->dismissTips();
            // The loading tips are dismissed first, so that the failure tips are not taken down
            // with them.
            if (!ownResult->succeeded()) board->presentFailureTips(L("Operation failed"));
        }
        // The reload follows a failed answer as well, so the row shows whatever status the store
        // now holds.
        board->loadData();
        // Seen as it arrives only when the list is the screen shown.
        if (board->stack() && board->stack()->topBoard() == board.get()) board->markRead();
    });
}

void FriendInvitationListBoard_iPhone::onWillAppear() { loadData(); }

void FriendInvitationListBoard_iPhone::onDidAppear() { markRead(); }

void FriendInvitationListBoard_iPhone::markRead() { XJDataHelper::setAllFriendInvitationRead(); }

// Joins invitations with users in two passes: the first collects the inviters' ids for one
// combined query, the second builds the rows in the order the store returned the invitations.
void FriendInvitationListBoard_iPhone::loadData()
{
    list_.clear();
    const auto invitations = XJDataHelper::getFriendInvitations();
    std::vector<std::string> inviters;
    for (const auto& invitation : invitations) {
        const std::string userID = invitation ? invitation->userID().value_or("") : "";
        // Each inviter is asked for once: invitations from a, b and a again query only a and b,
        // yet still give three rows.
        if (std::find(inviters.begin(), inviters.end(), userID) == inviters.end()) inviters.push_back(userID);
    }
    std::map<std::string, std::shared_ptr<XJUser>> usersByID;
    for (const auto& user : XJDataHelper::getUserByUserIDList(inviters)) {
        if (user) usersByID[user->ID().value_or("")] = user;
    }
    for (const auto& invitation : invitations) {
        if (!invitation) continue;
        // An inviter the store does not know leaves the user null, and the invitation keeps its
        // row. Ids are matched exactly here, including case.
        const auto found = usersByID.find(invitation->userID().value_or(""));
        list_.push_back(std::make_shared<InvitationModel>(
            InvitationModel{found == usersByID.end() ? nullptr : found->second, invitation}));
    }
    // There is no table until onCreateViews() has run.
    if (tableView_) tableView_->reloadData();
}

// Sends the acceptance and leaves the row as it is; the new status appears with the reload that
// follows the answer.
void FriendInvitationListBoard_iPhone::agree(const std::shared_ptr<InvitationModel>& invitation)
{
    // Only status 0 can still be agreed to, so a tap on an invitation with any other status does
    // nothing.
    if (!invitation || !invitation->friendInvitation || invitation->friendInvitation->status() != 0) return;
    // One accept at a time: accept_ tracks a single request, so taps on other rows are dropped
    // until it is answered.
    if (accept_.isWaiting()) return;
    const auto& received = invitation->friendInvitation;
    const auto sent = XJIM::getInstance().friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
        received, FriendGroupTitle::DEFAULT_ID, "", true);
    // A request that could not be sent is reported at once. accept_ is not armed, so the next tap
    // can try again.
    if (sent != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    presentLoadingTips(L("Operating..."));
    // The answer is recognised by its invite id. The id is copied into the matcher, which
    // therefore does not depend on the row surviving a reload in the meantime.
    accept_.begin(XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE(),
                  [inviteID = received->ID().value_or("")](const XJFriendResult& result, const std::any&) {
                      return result.text(XJFriendResult::INVITEID) == inviteID;
                  });
}

long FriendInvitationListBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(list_.size());
}

std::shared_ptr<UITableViewCell> FriendInvitationListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                                 NSIndexPath indexPath)
{
    const auto hosted = HostedRowCell::dequeue<FriendInvitationCell_iPhone>(
        tableView, kFriendInvitationCellIdentifier, CELL_TAG, FriendInvitationCell_iPhone::HEIGHT,
        [](UITableViewCell& cell, FriendInvitationCell_iPhone&) { cell.setSelectionStyle(UITableViewCellSelectionStyle::none); });
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row index beyond the list gets null data instead of reading past its end.
    if (hosted.row) hosted.row->setData(index < list_.size() ? list_[index] : nullptr);
    return hosted.cell;
}

void FriendInvitationListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list_.size()) return;
    auto detail = Board::board<FriendAddBoard_iPhone>();
    // The detail screen gets the same model object as the row, and both settings are made before
    // the push.
    detail->setInvitation(list_[index]);
    detail->setIsDetailMode(true);
    if (auto* boards = stack()) boards->pushBoard_animated(detail, true);
}

bool FriendInvitationListBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath) { return true; }

void FriendInvitationListBoard_iPhone::tableView_commitEditingStyle_forRowAtIndexPath(UITableView&,
                                                                                      UITableViewCellEditingStyle style,
                                                                                      NSIndexPath indexPath)
{
    if (style != UITableViewCellEditingStyle::deleteStyle) return;
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list_.size() || !list_[index]->friendInvitation) return;
    // The list reloads when an invitation arrives: the swiped one is kept by its id, not its row.
    const auto invitationID = list_[index]->friendInvitation->ID();
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Are you sure to delete it"), UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    // Deletion waits for OK. The handler may run after the list was reloaded or the board closed,
    // hence the weak pointer and the captured id.
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("OK"), UIAlertActionStyle::defaultStyle, [weak, invitationID](UIAlertAction&) {
            if (auto board = weak.lock()) board->deleteInvitation(invitationID);
        }));
    presentViewController_animated_completion(alert, true);
}

void FriendInvitationListBoard_iPhone::deleteInvitation(const std::optional<std::string>& invitationID)
{
    // Gone from this device only: nothing goes to the server.
    XJDataHelper::deleteFriendInvitation(invitationID);
    // The entry is removed from memory as well, so the table can be refreshed without querying the
    // store again.
    std::erase_if(list_, [&](const std::shared_ptr<InvitationModel>& entry) {
        return entry->friendInvitation && entry->friendInvitation->ID() == invitationID;
    });
    tableView_->reloadData();
}
