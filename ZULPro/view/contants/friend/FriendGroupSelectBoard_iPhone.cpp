/*
 * Lists the friend groups under a row that creates a new one, and works in two ways. In select
 * mode a tapped or newly made group goes to selectActionBlock_ and the board closes. Otherwise the
 * tap changes which group holds user_: it sends a request through XJIM, notes it in request_, and
 * the answer comes back through the handlers set up in observeResults. groupID_ is the group
 * holding the user now; it decides both the checkmark and whether a tap adds, moves or removes.
 */
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/friend/FriendGroupNameDialog.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kFriendGroupChoiceIdentifier = "friendmanagerCell";

}  // namespace

FriendGroupSelectBoard_iPhone::~FriendGroupSelectBoard_iPhone()
{
    // Both the observers and the delayed calls are registered under this pointer, so they must go
    // before the board does, or a late answer would reach a destroyed object.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<FriendGroupSelectBoard_iPhone> FriendGroupSelectBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<FriendGroupSelectBoard_iPhone>(shared_from_this());
}

void FriendGroupSelectBoard_iPhone::onCreateViews()
{
    setTitleString(L("Select friend group"));
    // Read before the table gets its data source, so that the first rows asked for are already
    // there.
    groupList_ = XJDataHelper::getFriendGroups();
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setRowHeight(ROW_HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    auto self = shared_from_this();
    // shared_from_this gives a pointer to a base that knows nothing of the table interfaces, so a
    // dynamic cast has to cross over to them.
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    observeResults();
}

void FriendGroupSelectBoard_iPhone::observeResults()
{
    request_.answerLater<FriendGroupSelectBoard_iPhone>(
        *this, XJActions::ACTION_CREATE_FRIENDGROUP_DONE(), "newGroup", DONE_DELAY_MS,
        [](FriendGroupSelectBoard_iPhone& shown, const XJFriendResult& result, const std::any& object) {
            // An object of another type, or none, becomes a null group, which onNewGroup treats as
            // a failure.
            const auto* made = std::any_cast<std::shared_ptr<XJGroup>>(&object);
            shown.onNewGroup(result, made ? *made : nullptr);
        });
    // Adding, removing and moving end in the same handler under the same key; they differ only in
    // the notification and its delay.
    const std::pair<std::string, std::int64_t> placements[] = {{XJActions::ACTION_ADD_USER_DONE(), ADD_DONE_DELAY_MS},
                                                               {XJActions::ACTION_REMOVE_USER_DONE(), DONE_DELAY_MS},
                                                               {XJActions::ACTION_MOVE_FRIENDGROUP_DONE(), DONE_DELAY_MS}};
    for (const auto& [name, delay] : placements) {
        request_.answerLater<FriendGroupSelectBoard_iPhone>(
            *this, name, "placed", delay, [](FriendGroupSelectBoard_iPhone& shown, const XJFriendResult& result, const std::any&) {
                shown.onPlaced(result.succeeded());
            });
    }
}

void FriendGroupSelectBoard_iPhone::reloadData()
{
    groupList_ = XJDataHelper::getFriendGroups();
    if (tableView_) tableView_->reloadData();
}

void FriendGroupSelectBoard_iPhone::reloadCurrentGroup()
{
    // Without a user, or with one in no group, groupID_ becomes empty: no row is ticked and the
    // next placement is an add, not a move.
    const auto holding = user_ ? XJDataHelper::getFriendGroupByUserID(user_->ID()) : nullptr;
    groupID_ = holding ? holding->ID() : std::nullopt;
    if (tableView_) tableView_->reloadData();
}

// ---- Placing -------------------------------------------------------------------------------

void FriendGroupSelectBoard_iPhone::waitFor(std::int64_t sent, const std::string& action)
{
    // Expects user_ to be set, which placeUser and onNewGroup check before they get here.
    if (sent != XJIM::NO_ERR()) {
        // Refused before it went out: no reply will take the tip down.
        presentFailureTips(L("Setting failed"));
        return;
    }
    presentLoadingTips(L("Setting..."));
    // The user's ID is copied into the matcher, so only a result that names this user ends the
    // wait; an answer about somebody else is passed over.
    request_.begin(action, [userID = user_->ID()](const XJFriendResult& result, const std::any&) {
        return result.namesUser(userID);
    });
}

void FriendGroupSelectBoard_iPhone::placeInto(const std::string& groupID)
{
    const std::vector<std::string> users{user_->ID().value_or("")};
    auto& im = XJIM::getInstance();
    // With the user in group "a", choosing "b" sends a move from "a" to "b"; with the user in no
    // group it sends an add to "b". This method does not look at request_.isWaiting(), so its
    // callers must not come here with a request still open.
    if (groupID_) {
        waitFor(im.moveFriendGroup_ToNewGroup_withUserIDList(groupID_, groupID, users),
                XJActions::ACTION_MOVE_FRIENDGROUP_DONE());
    } else {
        waitFor(im.addUser_withUserIDList(groupID, users), XJActions::ACTION_ADD_USER_DONE());
    }
}

void FriendGroupSelectBoard_iPhone::placeUser(const std::shared_ptr<XJGroup>& group)
{
    // One request at a time: a tap made while an answer is awaited does nothing.
    if (!user_ || request_.isWaiting()) return;
    const std::string tapped = group->ID().value_or("");
    // A tap on the ticked group takes the user out of it. With groupID_ "a", tapping "a" removes,
    // while tapping "b" goes on to placeInto. An empty groupID_ equals no string, so a user in no
    // group never gets here.
    if (groupID_ == tapped) {
        waitFor(XJIM::getInstance().removeUser_withUserIDList(tapped, {user_->ID().value_or("")}),
                XJActions::ACTION_REMOVE_USER_DONE());
        return;
    }
    placeInto(tapped);
}

void FriendGroupSelectBoard_iPhone::onPlaced(bool succeeded)
{
    // Read again after a failure as well, so the checkmark follows the store and not the tap. The
    // loading tip from waitFor is then taken down before the outcome is shown.
    reloadCurrentGroup();
    dismissTips();
    if (succeeded) {
        presentSuccessTips(L("Set successfully"));
    } else {
        presentFailureTips(L("Setting failed"));
    }
}

void FriendGroupSelectBoard_iPhone::selectGroup(const std::shared_ptr<XJGroup>& group)
{
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    // The callback is optional and runs before the pop, while the board is still on its stack.
    if (selectActionBlock_) selectActionBlock_(group);
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

// ---- A new group ---------------------------------------------------------------------------

void FriendGroupSelectBoard_iPhone::showAddGroupAlertView()
{
    auto weak = weakSelf();
    const auto dialog = FriendGroupNameDialog::make(L("Add a friend group"), "", [weak](const std::string& name) {
        auto board = weak.lock();
        // Checked when OK is pressed, not when the dialog opens, because the dialog may outlive
        // the board or a request may be open by then.
        if (!board || board->request_.isWaiting()) return;
        // An empty name is refused by the facade and nothing follows.
        if (XJIM::getInstance().createFriendGroup(name) != XJIM::NO_ERR()) return;
        // Begun only once the facade has accepted the name. The matcher is built from that name,
        // to tell this creation from others.
        board->request_.begin(XJActions::ACTION_CREATE_FRIENDGROUP_DONE(), FriendRequestInFlight::newGroupNamed(name));
    });
    presentViewController_animated_completion(dialog, true);
}

void FriendGroupSelectBoard_iPhone::onNewGroup(const XJFriendResult& result, const std::shared_ptr<XJGroup>& group)
{
    // Comes before the outcome is checked, so the list is fresh on each path, including those that
    // return early.
    reloadData();
    if (!result.succeeded() || !group || XJCommandText::isEmpty(group->ID())) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    if (isSelectMode_) {
        selectGroup(group);
        return;
    }
    // Outside select mode the new group is used at once for the user, as an add or a move; without
    // a user it just joins the list. Reading the ID relies on the isEmpty check above.
    if (user_) placeInto(*group->ID());
}

// ---- Table ---------------------------------------------------------------------------------

long FriendGroupSelectBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return 2; }

long FriendGroupSelectBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    // Section 0 is the single "Add to new friend group" row; section 1 has a row for each group.
    return section == 0 ? 1 : static_cast<long>(groupList_.size());
}

CGFloat FriendGroupSelectBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return HEADER_HEIGHT; }

std::shared_ptr<UIView> FriendGroupSelectBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long)
{
    auto header = std::make_shared<UIView>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, HEADER_HEIGHT});
    header->setBackgroundColor(UIColor::colorWithRGBHex(SettingsBoardLook::backgroundColour));
    return header;
}

std::shared_ptr<UITableViewCell> FriendGroupSelectBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                              NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFriendGroupChoiceIdentifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kFriendGroupChoiceIdentifier);
    cell->textLabel()->setExpectsTruncation(true);
    if (indexPath.section == 0) {
        cell->textLabel()->setText(L("Add to new friend group"));
        // Both sections share one reuse identifier, so this cell may have been a ticked group
        // before; the checkmark must be cleared here.
        cell->setAccessoryType(UITableViewCellAccessoryType::none);
        return cell;
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    const auto group = index < groupList_.size() ? groupList_[index] : nullptr;
    cell->textLabel()->setFont(UIFont::systemFontOfSize(16));
    cell->textLabel()->setText(group ? FriendGroupTitle::of(*group) : "");
    // groupID_ has to be set as well: two empty optionals compare equal, and a group without an ID
    // would be ticked for a user in no group.
    const bool holdsUser = group && groupID_ && group->ID() == groupID_;
    cell->setAccessoryType(holdsUser ? UITableViewCellAccessoryType::checkmark : UITableViewCellAccessoryType::none);
    return cell;
}

void FriendGroupSelectBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    if (indexPath.section == 0) {
        showAddGroupAlertView();
        return;
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Keeps null groups away from placeUser, which reads the group's ID without a check.
    if (index >= groupList_.size() || !groupList_[index]) return;
    if (isSelectMode_) {
        selectGroup(groupList_[index]);
    } else {
        placeUser(groupList_[index]);
    }
}
