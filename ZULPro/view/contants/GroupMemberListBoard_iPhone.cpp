/*
 * Runs the member list in its modes: browsing, ticking several members for removal, and choosing
 * one for a transfer or a mention. The main and the result table share this data source, and both
 * read and change the same selectedUserList_, which holds user IDs. A removal or transfer goes to
 * XJIM, is remembered in pending_, and ends when the matching notification passes takeOutcome().
 * Group, members and mode have to be set before the views are created, since the navigation bar is
 * built from them there.
 */
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/ListNameSearch.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/SelfChatAlert.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupChangeOutcome.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kEventDelayMs = 200;
constexpr std::int64_t kCloseDelayMs = 1000;
const char* const kMemberCellIdentifier = "friendListCell";

// Gives an empty string when there is no login info or it has no ID.
std::string signedInUserID()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info ? info->userID().value_or("") : "";
}

// Members are compared by ID, not by pointer, so separate objects for one user match. A list that
// was never set holds nobody, and null entries are skipped.
bool holds(const std::optional<GroupMemberListBoard_iPhone::Users>& list, const XJUser& member)
{
    if (!list) return false;
    return std::any_of(list->begin(), list->end(), [&](const auto& user) { return user && user->ID() == member.ID(); });
}

}  // namespace

GroupMemberListBoard_iPhone::~GroupMemberListBoard_iPhone() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

// Relies on shared_from_this(), so the board must already be owned by a shared_ptr; it cannot be
// used from the constructor.
std::weak_ptr<GroupMemberListBoard_iPhone> GroupMemberListBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<GroupMemberListBoard_iPhone>(shared_from_this());
}

void GroupMemberListBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    tableView_ = PlainListTable::addTo(*this, GroupMemberCell_iPhone::HEIGHT);

    auto weak = weakSelf();
    // The board owns the search display, so the callbacks hold it weakly; a strong capture would
    // keep both alive forever.
    searchDisplay_ = ListSearchDisplay::install(
        *tableView_, GroupMemberCell_iPhone::HEIGHT, weak.lock(), weak.lock(),
        {[weak](const std::string& text) {
             auto board = weak.lock();
             if (!board) return;
             // The search runs over groupMembers_ and matches the user's name, not the group
             // nickname; a null entry counts as an empty name.
             board->searchResults_ = ListNameSearch::search(board->groupMembers_, text, [](const auto& member) {
                 return member ? member->name().value_or("") : std::string();
             });
         },
         [weak] {
             // A tap on a search result reloads only the result table, so the main one is redrawn
             // here to show the same ticks.
             if (auto board = weak.lock()) board->tableView_->reloadData();
         }});

    // Only the answer to this board's own request, for its own group, counts.
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_DEL_GROUPMEMBERS_DONE(), nullptr, [weak](const oskit::Notification& note) {
        // The notification is copied into the delayed call, and the board is looked up only when
        // that runs, so one closed within the 200 ms is simply skipped.
        oskit::MainQueue::asyncAfter(kEventDelayMs, [weak, note] {
            if (auto board = weak.lock()) board->onDelGroupMembersDone(note);
        });
    });
    center.addObserver(this, XJActions::ACTION_CHANGE_GROUPOWNER_DONE(), nullptr, [weak](const oskit::Notification& note) {
        oskit::MainQueue::asyncAfter(kEventDelayMs, [weak, note] {
            if (auto board = weak.lock()) board->onChangeGroupOwner(note);
        });
    });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        if (auto board = weak.lock()) board->rightTouched();
    });
    setupNavigationBar();
}

void GroupMemberListBoard_iPhone::onWillAppear()
{
    // The list is filtered before the reload so that the row count and the rows come from the same
    // members.
    initShowGroupMember();
    if (tableView_) tableView_->reloadData();
}

void GroupMemberListBoard_iPhone::initShowGroupMember()
{
    if (!noShowGroupMembers_) return;
    // With members A, B, C and B in the list to leave out, A and C remain. Running it again on the
    // next appearance removes nothing more. Null members are dropped as well.
    std::erase_if(groupMembers_, [&](const auto& member) { return !member || holds(noShowGroupMembers_, *member); });
}

bool GroupMemberListBoard_iPhone::isManager() const
{
    if (!group_) return false;
    const std::string me = signedInUserID();
    // Reads the stored members of the group rather than groupMembers_, which may have been set
    // without the signed-in user or had that user filtered out.
    for (const auto& member : XJDataHelper::getUsersByGroupID(group_->ID())) {
        if (member && member->ID() == me) return member->extData() == "1";
    }
    return false;
}

bool GroupMemberListBoard_iPhone::isOwner(const XJUser& member) const
{
    // The check for a set ownerID matters: two empty optionals compare equal, so without it a
    // member lacking an ID would pass as the owner of a group lacking one.
    return group_ && group_->ownerID() && member.ID() == group_->ownerID();
}

bool GroupMemberListBoard_iPhone::mayNotBeChosen(const XJUser& member) const { return holds(noSelectGroupMembers_, member); }

// Builds the right button from scratch, and is called again after each tick in the removal mode to
// renew the count. The order matters: hide the button, offer "@All" to an owner or administrator,
// then let the removal mode replace that title.
void GroupMemberListBoard_iPhone::setupNavigationBar()
{
    hideBarButton(true);
    const bool owner = group_ && group_->ownerID() && *group_->ownerID() == signedInUserID();
    if (owner || isManager()) showBarButton_title(true, L("@All"));
    if (!isSelectMode_) return;
    const auto chosen = selectedUserList_.size();
    // Three chosen members give "OK(3)"; none gives a plain "OK", which is disabled below.
    showBarButton_title(true, chosen > 0 ? L("OK") + "(" + std::to_string(chosen) + ")" : L("OK"));
    if (auto button = navigationItem()->rightBarButtonItem()) {
        button->setEnabled(chosen > 0);
        navigationItem()->setRightBarButtonItem(button);  // redrawn in its new state
    }
}

void GroupMemberListBoard_iPhone::rightTouched()
{
    // One bar button serves both uses, so the mode decides what a tap means; in the removal mode
    // it never reaches "@All".
    if (isSelectMode_) {
        if (!selectedUserList_.empty()) askToDelete();
        return;
    }
    selectAllMember();
}

void GroupMemberListBoard_iPhone::selectAllMember()
{
    if (!sureBlock_) return;
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    // The block gets the marker as the only entry in place of user IDs, so the opener has to test
    // for it before looking up a user.
    sureBlock_({ALL_MEMBERS});
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

void GroupMemberListBoard_iPhone::askToDelete()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Confirm to delete selected group members"), std::nullopt, UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Delete"), UIAlertActionStyle::destructive,
                                                                  [weak](UIAlertAction&) {
                                                                      // The selection is read when "Delete" is tapped, not
                                                                      // when the sheet is made.
                                                                      if (auto board = weak.lock()) board->removeChosenMembers();
                                                                  }));
    presentViewController_animated_completion(sheet, true);
}

long GroupMemberListBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    const bool results = searchDisplay_ && searchDisplay_->isResultTable(tableView);
    return static_cast<long>(results ? searchResults_.size() : groupMembers_.size());
}

std::shared_ptr<UITableViewCell> GroupMemberListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                           NSIndexPath indexPath)
{
    const auto hosted = HostedRowCell::dequeue<GroupMemberCell_iPhone>(tableView, kMemberCellIdentifier, CELL_TAG,
                                                                       GroupMemberCell_iPhone::HEIGHT);
    // An index past the list still returns a cell, only not filled with a member.
    if (const auto member = memberAt(tableView, indexPath); hosted.row && member) fillRow(*hosted.row, member);
    return hosted.cell;
}

std::shared_ptr<XJUser> GroupMemberListBoard_iPhone::memberAt(UITableView& tableView, NSIndexPath indexPath) const
{
    const auto& list = searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : groupMembers_;
    // A negative row turns into a huge unsigned number, so the one comparison below catches both
    // ends.
    const auto index = static_cast<std::size_t>(indexPath.row);
    return index < list.size() ? list[index] : nullptr;
}

// The order of the steps matters: setData() writes the "Admin" role, showing the check button
// empties it, and the owner's label comes last so that it wins over both.
void GroupMemberListBoard_iPhone::fillRow(GroupMemberCell_iPhone& row, const std::shared_ptr<XJUser>& member) const
{
    row.setData(member);
    const bool choosing = isSelectMode_ || isSingleSelectMode_;
    // Without a check button the row keeps its role, which is also how a member who may not be
    // chosen looks in the choosing modes.
    if (!choosing || mayNotBeChosen(*member)) {
        row.setCheckShow_isSelected(false, false);
    } else {
        const bool chosen = std::find(selectedUserList_.begin(), selectedUserList_.end(), member->ID().value_or("")) !=
                            selectedUserList_.end();
        row.setCheckShow_isSelected(true, chosen);
    }
    // Groups of the type TYPE_TALK get no owner label; elsewhere the owner's row shows the label
    // instead of a check button.
    if (group_ && group_->type() != XJGroup::TYPE_TALK() && isOwner(*member)) {
        row.setCheckShow_isSelected(false, false);
        row.role()->setText(L("Group owner"));
    }
}

void GroupMemberListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto member = memberAt(tableView, indexPath);
    if (!member) return;
    if (isSingleSelectMode_) {
        // Clearing first makes toggle() add the member every time, so the list ends with exactly
        // one entry, or with none when the member may not be chosen. Tapping the same member again
        // therefore selects it again and repeats the confirmation.
        selectedUserList_.clear();
        if (!mayNotBeChosen(*member)) toggle(*member);
        tableView.reloadData();
        confirmSingleChoice(member);
    } else if (isSelectMode_) {
        if (mayNotBeChosen(*member)) return;
        toggle(*member);
        tableView.reloadData();
        // The count in the button's title and its enabled state follow from the selection just
        // changed.
        setupNavigationBar();
    } else {
        showProfile(*member);
    }
}

// Adds the ID at the end or takes it out if present, so no ID appears twice and the rest keep the
// order in which they were tapped.
void GroupMemberListBoard_iPhone::toggle(const XJUser& member)
{
    const std::string id = member.ID().value_or("");
    const auto found = std::find(selectedUserList_.begin(), selectedUserList_.end(), id);
    if (found != selectedUserList_.end()) {
        selectedUserList_.erase(found);
    } else {
        selectedUserList_.push_back(id);
    }
}

void GroupMemberListBoard_iPhone::confirmSingleChoice(const std::shared_ptr<XJUser>& member)
{
    // A member that may not be chosen leaves nothing to hand over.
    if (selectedUserList_.empty()) return;
    // With a block the choice is handed over at once and the board goes back; without one the
    // single choice means a transfer, which is confirmed first.
    if (sureBlock_) {
        // Popping may release the last other reference to the board, so this one keeps it alive
        // until the function returns.
        auto keep = shared_from_this();
        sureBlock_(selectedUserList_);
        if (auto* boards = stack()) boards->popBoardAnimated(true);
        return;
    }
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Confirm to transfer group ownership to") + member->name().value_or(""), std::nullopt,
        UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("OK"), UIAlertActionStyle::destructive, [weak](UIAlertAction&) {
            auto board = weak.lock();
            // The sheet names the member it was opened for, while the ID comes from the selection
            // at the time of the tap, which is why emptiness is tested again.
            if (board && !board->selectedUserList_.empty()) board->transferTo(board->selectedUserList_.front());
        }));
    presentViewController_animated_completion(sheet, true);
}

void GroupMemberListBoard_iPhone::showProfile(const XJUser& member)
{
    // One's own row opens an alert instead of a profile.
    if (member.ID() == signedInUserID()) {
        SelfChatAlert::presentOn(*this);
        return;
    }
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID(member.ID()));
    if (auto* boards = stack()) boards->pushBoard_animated(profile, true);
}

void GroupMemberListBoard_iPhone::finishWithSuccess()
{
    presentSuccessTips(L("Operation successful"));
    auto weak = weakSelf();
    // The board stays for another 1000 ms so that the tip can be read before it goes back.
    oskit::MainQueue::asyncAfter(kCloseDelayMs, [weak] {
        if (auto board = weak.lock()) board->actionBack();
    });
}

void GroupMemberListBoard_iPhone::actionBack()
{
    auto* boards = stack();
    // By the time the delayed call arrives the user may have gone back or another board may lie on
    // top; popping then would close the wrong one.
    if (!boards || boards->topBoard() != this) return;
    auto keep = shared_from_this();
    boards->popBoardAnimated(true);
}

void GroupMemberListBoard_iPhone::removeChosenMembers()
{
    if (!group_) return;
    startRequest(Request::removal,
                 XJIM::getInstance().deleteGroupMembers_withUserList(group_->ID(), selectedUserList_));
}

void GroupMemberListBoard_iPhone::transferTo(const std::string& userID)
{
    if (!group_) return;
    // A member without a stored record cannot be named as owner: the facade refuses it.
    const auto owner = XJDataHelper::getUserByID(userID);
    startRequest(Request::transfer,
                 XJIM::getInstance().changeGroupOwner_withUser(group_->ID(), owner->ID() ? owner : nullptr));
}

void GroupMemberListBoard_iPhone::startRequest(Request request, std::int64_t result)
{
    // The result only tells whether the request was accepted; the outcome comes later as a
    // notification. A refused request does not touch pending_.
    if (result != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    pending_ = request;
}

// Settles a request at most once: success and failure both reset pending_, so a repeated
// notification is ignored. One about another group leaves it set, and the board goes on waiting
// for its own answer.
bool GroupMemberListBoard_iPhone::takeOutcome(Request request, const oskit::Notification& note)
{
    if (pending_ != request || !group_) return false;
    switch (GroupChangeOutcome::of(note, group_->ID().value_or(""))) {
    case GroupChangeOutcome::Kind::otherGroup: return false;
    case GroupChangeOutcome::Kind::failed:
        pending_ = Request::none;
        presentFailureTips(L("Operation failed"));
        return false;
    case GroupChangeOutcome::Kind::succeeded: pending_ = Request::none; return true;
    }
    return false;
}

void GroupMemberListBoard_iPhone::onDelGroupMembersDone(const oskit::Notification& note)
{
    if (takeOutcome(Request::removal, note)) finishWithSuccess();
}

void GroupMemberListBoard_iPhone::onChangeGroupOwner(const oskit::Notification& note)
{
    if (!takeOutcome(Request::transfer, note)) return;
    const std::string groupID = group_->ID().value_or("");
    // The group object is shared with whoever passed it in, so they see the new owner too. The ID
    // is taken from the notification, the name from the stored group if there is one.
    group_->setOwnerID(GroupChangeOutcome::textIn(note, "ownID"));
    if (const auto stored = XJDataHelper::getGroupByID(groupID)) group_->setOwnerName(stored->ownerName());
    finishWithSuccess();
}
