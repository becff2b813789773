/*
 * Shows the settings of a one-to-one chat: the partner's profile first, then one section for each
 * title. Taps are sorted by section number, so the order of the titles and the cases in the
 * selection method depend on each other. Adding members opens a picker whose result starts a
 * request for a new discussion. The answer comes back as a notification, and the new chat is then
 * pushed from here. Handlers hold the board weakly and do nothing once it is gone.
 */
#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/settings/ChatHistoryClearing.h"
#include "ZULPro/view/contants/settings/ChatSettingsLook.h"
#include "ZULPro/view/contants/settings/RoamingMessagePage.h"
#include "ZULPro/view/me/MyInfoCell_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISwitch.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kChatSettingBoardCell = "mycell";

}  // namespace

// The order is part of the logic. A title at index i is drawn in section i + 1, and
// tableView_didSelectRowAtIndexPath goes by those numbers: index 3, clearing the history, is case
// 4 there. Moving or inserting a title means renumbering the cases.
ChatSettingBoard_iPhone::ChatSettingBoard_iPhone()
    : titleArray_{"View roaming message", "Add new members", "Sticky on Top", "Empty local chat history"}
{
}

// Drops the observer and the delayed calls registered under this board's address, so neither
// outlives it. The observer goes here as well, for a board destroyed without onDeleteViews having
// run.
ChatSettingBoard_iPhone::~ChatSettingBoard_iPhone()
{
    unRegistNotification();
    oskit::MainQueue::cancelAllPerforms(this);
}

// Needs a shared_ptr that already owns the board, so it is of no use in the constructor.
std::weak_ptr<ChatSettingBoard_iPhone> ChatSettingBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<ChatSettingBoard_iPhone>(shared_from_this());
}

void ChatSettingBoard_iPhone::onCreateViews()
{
    setTitleString(L("Chat settings"));
    tableView_ = ChatSettingsLook::addTable(*this, UITableViewCellSeparatorStyle::none);
    tableView_->setScrollEnabled(false);

    // The back button and the notification centre both store their handlers, and a strong pointer
    // in them could keep the board alive.
    auto weak = weakSelf();
    ZODUtility::setTitleBackButton_viewController_action("", *this, [weak] {
        if (auto board = weak.lock()) board->actionBack();
    });
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_CREATE_GROUP_DONE(), nullptr, [weak](const oskit::Notification& note) {
            if (auto board = weak.lock()) board->onCreateTempTalk(note);
        });
}

// The observer is added with the views and goes with them, so a discussion created later no longer
// opens a chat from this board.
void ChatSettingBoard_iPhone::onDeleteViews() { unRegistNotification(); }

void ChatSettingBoard_iPhone::unRegistNotification() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void ChatSettingBoard_iPhone::actionBack()
{
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

// ---- Table -----------------------------------------------------------------------------------

long ChatSettingBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()) + 1; }

// Every row is a section of its own, which is why the methods below look at the section and leave
// the row number aside.
long ChatSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long) { return 1; }

CGFloat ChatSettingBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.section == 0 ? PROFILE_HEIGHT : ChatSettingsLook::ROW_HEIGHT;
}

CGFloat ChatSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long section)
{
    return ChatSettingsLook::headerHeight(section);
}

std::shared_ptr<UIView> ChatSettingBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long section)
{
    return ChatSettingsLook::header(section);
}

std::shared_ptr<UITableViewCell> ChatSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                        NSIndexPath indexPath)
{
    auto cell = ChatSettingsLook::dequeueCell(tableView, kChatSettingBoardCell, UITableViewCellStyle::defaultStyle);
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    if (indexPath.section == 0) {
        auto profile = oskit::board::BoardCell::cell<MyInfoCell_iPhone>(
            CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, PROFILE_HEIGHT});
        // The profile cell is laid inside the table's own cell and filled from the chat partner.
        // Returning here also keeps section 0 away from the title lookup, where it would give
        // index -1.
        profile->setData(user_);
        cell->contentView()->addSubview(profile);
        return cell;
    }
    // Section 0 is the profile, so titles are shifted by one: section 3 shows titleArray_[2], the
    // pinning row.
    const auto& title = titleArray_[static_cast<std::size_t>(indexPath.section - 1)];
    cell->textLabel()->setText(L(title));
    if (title == "Sticky on Top") {
        auto toggle = std::make_shared<UISwitch>();
        // Read from the store each time the cell is made; without a user the switch shows off.
        toggle->setOn(user_ && TopChatModel::sharedInstance().isTopChat(user_->ID().value_or("")));
        toggle->addTarget_action_forControlEvents(std::static_pointer_cast<ChatSettingBoard_iPhone>(shared_from_this()),
                                                  &ChatSettingBoard_iPhone::switchAction, UIControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    return cell;
}

void ChatSettingBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // Every action below needs the chat partner, so without one a tap only clears the highlight.
    if (!user_) return;
    switch (indexPath.section) {
    case 0: {
        auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
        profile->setUser(user_);
        push(profile);
        break;
    }
    case 1:
        navigationItem()->setBackBarButtonItem(std::make_shared<UIBarButtonItem>(L("Back"), UIBarButtonItemStyle::plain));
        push(RoamingMessagePage::board("user", user_->ID().value_or(""), user_->name().value_or("")));
        break;
    case 2: addNewMembers(); break;
    case 4: {
        auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(
            L("When cleared, chat history can not be recovered"), std::nullopt, UIAlertControllerStyle::actionSheet);
        auto weak = weakSelf();
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::destructive, [weak](UIAlertAction&) {
            // Passes on the same tag and index that actionSheet_clickedButtonAtIndex tests for.
            // Cancel has no handler, so the history is cleared after OK alone.
            if (auto board = weak.lock()) board->actionSheet_clickedButtonAtIndex(CLEAR_SHEET_TAG, 0);
        }));
        presentViewController_animated_completion(sheet, true);
        break;
    }
    default: break;  // "Sticky on Top": its switch acts
    }
}

void ChatSettingBoard_iPhone::push(const std::shared_ptr<oskit::board::Board>& board)
{
    if (auto* boards = stack()) boards->pushBoard_animated(board, true);
}

// The pin is stored at once under the partner's ID. Turning it on also creates a recent entry for
// the partner, while turning it off leaves the recent entries alone.
void ChatSettingBoard_iPhone::switchAction(UIControl& control)
{
    if (!user_) return;
    const bool on = static_cast<UISwitch&>(control).isOn();
    TopChatModel::sharedInstance().setUserTopChat_withStatus(user_->ID().value_or(""), on);
    if (on) XJDataHelper::createRecentByUser(*user_);
}

void ChatSettingBoard_iPhone::actionSheet_clickedButtonAtIndex(long tag, long buttonIndex)
{
    // Acts on the clear tag with index 0, which is what OK sends, and needs a user because the
    // history is cleared by that user's ID.
    if (tag != CLEAR_SHEET_TAG || buttonIndex != 0 || !user_) return;
    ChatHistoryClearing::clearUser(user_->ID());
    presentSuccessTips(L("Operation successful"));
}

// ---- Widening into a discussion --------------------------------------------------------------

void ChatSettingBoard_iPhone::addNewMembers()
{
    // Asked before the picker opens, so that a user without the right doesn't choose people in
    // vain.
    if (!DiscussionRequest::mayCreate()) {
        presentFailureTips(L("You have no permission to create group"));
        return;
    }
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto weak = weakSelf();
    // The picker keeps this block and may call it after this board has gone, hence the weak
    // pointer.
    picker->setSureBlock([weak](const std::vector<std::string>& chosen) {
        if (auto board = weak.lock()) board->createDiscussionWith(chosen);
    });
    push(picker);
}

void ChatSettingBoard_iPhone::createDiscussionWith(const std::vector<std::string>& chosen)
{
    // The present partner's ID is handed over separately from the chosen ones, because the
    // discussion grows out of the chat with that partner.
    if (user_) discussionRequest_.start(*this, chosen, {user_->ID().value_or("")});
}

void ChatSettingBoard_iPhone::onCreateTempTalk(const oskit::Notification& notification)
{
    // createdFor sorts the notices: an empty result means there is nothing for this board to open,
    // and the method ends.
    const auto group = discussionRequest_.createdFor(*this, notification);
    if (!group) return;
    createdGroup_ = group;
    auto weak = weakSelf();
    // The chat is pushed a moment later and in the foreground. The group is captured by shared
    // pointer, so it is still there when the call runs.
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak, group] {
        auto board = weak.lock();
        if (!board) return;
        // If no chat board can be made for the group, the settings stay on screen.
        if (auto chat = DiscussionRequest::chatOf(*group)) board->push(chat);
    });
}
