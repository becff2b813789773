/*
 * Lets the user add, rename and delete friend groups in a table that stays in editing mode. Each
 * change starts in a dialog, passes its checks and goes through send(), which shows the loading
 * tip and arms request_ with the action and a matcher for the expected reply. observeResults() has
 * registered one shared ending for the three actions: tip down, failure shown if there was one,
 * groups read again from the database. Since request_ is shared, the dialogs drop their input
 * while a reply is still awaited.
 */
#include "ZULPro/view/contants/friend/FriendManageBoard_iPhone.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/friend/FriendGroupNameDialog.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "ZULPro/view/message/input/ZEmojiHelper.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kFriendManagerCellIdentifier = "friendmanagerCell";

// Only the asked id is lowercased, the stored one is compared as it is: asked "AbC" matches stored
// "abc" but not stored "AbC". A missing id compares as the empty string.
bool sameGroupID(const std::string& stored, const std::optional<std::string>& asked)
{
    return stored == XJCommandText::lowercase(asked).value_or("");
}

}  // namespace

FriendManageBoard_iPhone::~FriendManageBoard_iPhone()
{
    // Results, the delayed reload and the delayed dialog are tied to this pointer and must not
    // fire after the board is gone.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<FriendManageBoard_iPhone> FriendManageBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<FriendManageBoard_iPhone>(shared_from_this());
}

void FriendManageBoard_iPhone::onCreateViews()
{
    setTitleString(L("Friends"));
    groupList_ = XJDataHelper::getFriendGroups();
    const CGRect bounds = view()->bounds();
    tableView_ = PlainListTable::addTo(*this, ROW_HEIGHT, CGRect{0, 0, bounds.size.width, bounds.size.height - 64});
    // Editing mode stays on so the delete controls are there without a swipe. UIKit ignores row
    // taps while editing unless selection is allowed separately, and the tap is what opens the
    // rename dialog.
    tableView_->setEditing_animated(true, false);
    tableView_->setAllowsSelectionDuringEditing(true);
    // Zero switches off UIKit's height estimates, so the table's content size comes from the real
    // heights from the start.
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);

    // The "Complete" button takes the place of the back button and pops the board.
    navigationItem()->setHidesBackButton(true);
    showBarButton_title(true, L("Complete"));
    auto weak = weakSelf();
    // The board keeps this handler, so capturing it strongly would make the board hold itself
    // alive.
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        auto board = weak.lock();
        if (board && board->stack()) board->stack()->popBoardAnimated(true);
    });
    observeResults();
}

void FriendManageBoard_iPhone::observeResults()
{
    for (const auto& name : {XJActions::ACTION_CREATE_FRIENDGROUP_DONE(), XJActions::ACTION_RENAME_FRIENDGROUP_DONE(),
                             XJActions::ACTION_DELETE_FRIENDGROUP_DONE()}) {
        // The three actions can share one handler because at most one request is armed at a time,
        // and its matcher decides whose reply counts.
        request_.answerLater<FriendManageBoard_iPhone>(
            *this, name, "reload", RELOAD_DELAY_MS, [](FriendManageBoard_iPhone& shown, const XJFriendResult& result, const std::any&) {
                // Dismiss before showing the failure, or the failure tip would be taken down with
                // the loading one.
                shown.dismissTips();
                if (!result.succeeded()) shown.presentFailureTips(L("Operation failed"));
                // Runs after a failure too, so the table returns to what is stored.
                shown.reloadData();
            });
    }
}

void FriendManageBoard_iPhone::reloadData()
{
    groupList_ = XJDataHelper::getFriendGroups();
    if (tableView_) tableView_->reloadData();
}

std::shared_ptr<XJGroup> FriendManageBoard_iPhone::selectedGroup() const
{
    // The row may be out of date after a reload; a row past the end, or a negative one turned into
    // a huge index, gives null.
    const auto index = static_cast<std::size_t>(selectRow_);
    return index < groupList_.size() ? groupList_[index] : nullptr;
}

// ---- Dialogs -------------------------------------------------------------------------------

bool FriendManageBoard_iPhone::checkName(const std::string& name, std::function<void()> reopen)
{
    // Returns true for a usable name. Otherwise it shows the reason, schedules reopen and returns
    // false, so the caller must stop there. An empty name has no emoji and reaches the second
    // branch; a name of spaces only, such as "  ", passes.
    std::string refusal;
    if (ZEmojiHelper::stringContainsEmoji(name)) {
        refusal = L("Your input shouldn't contain Emoji");
    } else if (name.empty()) {
        refusal = L("Please enter a new group name");
    } else {
        return true;
    }
    presentFailureTips(refusal);
    // The delay leaves the tip on screen for a moment before the dialog covers it. Queued under
    // this, the call is cancelled with the board.
    oskit::MainQueue::performAfter(this, "reopenDialog", REOPEN_DELAY_MS, std::move(reopen));
    return false;
}

// The request has already been issued when this runs: callers pass the return code of the XJIM
// call as sent. On an error code no reply is awaited, so neither the loading tip nor request_ is
// started.
void FriendManageBoard_iPhone::send(std::int64_t sent, const std::string& action, FriendRequestInFlight::Matcher matcher)
{
    if (sent != XJIM::NO_ERR()) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    presentLoadingTips(L("Operating..."));
    request_.begin(action, std::move(matcher));
}

void FriendManageBoard_iPhone::showAddGroupAlertView()
{
    auto weak = weakSelf();
    const auto dialog = FriendGroupNameDialog::make(L("Add a friend group"), "", [weak](const std::string& name) {
        auto board = weak.lock();
        // Checked when the dialog is confirmed, not when it opens, since the board may be gone or
        // another request under way by then.
        if (!board || board->request_.isWaiting()) return;
        // The retry runs later from the queue, so it holds the board weakly as well and does
        // nothing once the board has gone.
        if (!board->checkName(name, [weak] {
                if (auto shown = weak.lock()) shown->showAddGroupAlertView();
            }))
            return;
        board->send(XJIM::getInstance().createFriendGroup(name), XJActions::ACTION_CREATE_FRIENDGROUP_DONE(),
                    FriendRequestInFlight::newGroupNamed(name));
    });
    presentViewController_animated_completion(dialog, true);
}

void FriendManageBoard_iPhone::showEditGroupView()
{
    const auto group = selectedGroup();
    if (!group) return;
    auto weak = weakSelf();
    // The id is fixed when the dialog opens, so a reload or another tap meanwhile can't turn the
    // rename onto a different group.
    const auto groupID = group->ID();
    const auto current = group->name().value_or("");
    const auto dialog = FriendGroupNameDialog::make(L("Edit friend group"), current, [weak, groupID](const std::string& name) {
        auto board = weak.lock();
        if (!board || board->request_.isWaiting()) return;
        if (!board->checkName(name, [weak] {
                // Reopening looks the group up again through selectRow_ and starts from its stored
                // name, not from the refused input.
                if (auto shown = weak.lock()) shown->showEditGroupView();
            }))
            return;
        board->send(XJIM::getInstance().renameFriendGroup_withGroupName(groupID, name),
                    XJActions::ACTION_RENAME_FRIENDGROUP_DONE(), [groupID](const XJFriendResult& result, const std::any&) {
                        return sameGroupID(result.text(XJFriendResult::GROUPID), groupID);
                    });
    });
    presentViewController_animated_completion(dialog, true);
}

void FriendManageBoard_iPhone::showMessage(const std::string& text)
{
    // No title, only the message and one button.
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, text, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::cancel));
    presentViewController_animated_completion(alert, true);
}

// ---- Table ---------------------------------------------------------------------------------

long FriendManageBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(groupList_.size());
}

CGFloat FriendManageBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return ROW_HEIGHT; }

std::shared_ptr<UIView> FriendManageBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long)
{
    auto header = std::make_shared<UIView>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, ROW_HEIGHT});
    header->setBackgroundColor(UIColor::whiteColor());
    auto add = UIButton::buttonWithType(UIButtonType::custom);
    add->setFrame({10, 5, 32, 32});
    add->setImage_forState(UIImage::imageNamed("add_friendGroup"), UIControlStateNormal);
    auto weak = weakSelf();
    // The button belongs to the header, the header to the table and the table to the board; a
    // strong capture here would close that ring.
    add->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->showAddGroupAlertView();
        },
        UIControlEventTouchUpInside);
    header->addSubview(add);
    auto label = std::make_shared<UILabel>(CGRect{52, 0, 150, ROW_HEIGHT});
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::grayColor());
    label->setText(L("Add a friend group"));
    header->addSubview(label);
    return header;
}

std::shared_ptr<UITableViewCell> FriendManageBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFriendManagerCellIdentifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kFriendManagerCellIdentifier);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A reused cell still carries its previous row, so font and text are set each time; the empty
    // string wipes the old name when there is no group.
    cell->textLabel()->setFont(UIFont::systemFontOfSize(16));
    cell->textLabel()->setExpectsTruncation(true);
    cell->textLabel()->setText(index < groupList_.size() && groupList_[index] ? FriendGroupTitle::of(*groupList_[index]) : "");
    return cell;
}

void FriendManageBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // Has to be stored first, because selectedGroup() and later showEditGroupView() work from it.
    selectRow_ = indexPath.row;
    const auto group = selectedGroup();
    if (!group) return;
    // The default group is shown under a localised name whatever it is stored as, so renaming is
    // refused here.
    if (FriendGroupTitle::isDefault(group->ID())) {
        showMessage(L("Default group cannot be edited"));
        return;
    }
    showEditGroupView();
}

// The default group gets a delete control too; its deletion is refused on commit with a message.
bool FriendManageBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath) { return true; }

void FriendManageBoard_iPhone::tableView_commitEditingStyle_forRowAtIndexPath(UITableView&, UITableViewCellEditingStyle style,
                                                                              NSIndexPath indexPath)
{
    // Insert and other styles are ignored; adding a group goes through the header button.
    if (style != UITableViewCellEditingStyle::deleteStyle) return;
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= groupList_.size() || !groupList_[index]) return;
    if (FriendGroupTitle::isDefault(groupList_[index]->ID())) {
        showMessage(L("Default group cannot be deleted"));
        return;
    }
    selectRow_ = indexPath.row;
    // Copied now, so OK deletes the group the user was asked about even if the list has been
    // reloaded and its rows have shifted.
    const auto groupID = groupList_[index]->ID();
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Delete friend group"), L("Are you sure to delete it"), UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle, [weak, groupID](UIAlertAction&) {
        auto board = weak.lock();
        // Asked again at OK, as the alert may have stayed open while things changed.
        if (!board || board->request_.isWaiting()) return;
        // A reply naming another group does not end this request.
        board->send(XJIM::getInstance().deleteFriendGroup(groupID), XJActions::ACTION_DELETE_FRIENDGROUP_DONE(), [groupID](const XJFriendResult& result, const std::any&) {
            return sameGroupID(result.text(XJFriendResult::GROUPID), groupID);
        });
    }));
    presentViewController_animated_completion(alert, true);
}
