/*
 * Shows the settings as a grouped table and carries out what a tapped row asks for: pushing
 * another board, clearing the chat history or logging out. The table titles_ drives everything, as
 * its strings are at once the layout, the localisation keys and the values the tap handler
 * compares. Logging out runs in stages: logOut asks the messaging service, its notification leads
 * to loggedOut, and a delayed step then pops the stack and shows the login board. Delayed blocks
 * hold the board weakly, so one that fires after the board is gone does nothing.
 */
#include "ZULPro/view/me/SystemSettingBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/me/AboutBoard_iPhone.h"
#include "ZULPro/view/me/FontSettingBoard_iPhone.h"
#include "ZULPro/view/me/NewMessageSettingBoard_iPhone.h"
#include "ZULPro/view/me/PasswordEditBoard_iPhone.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;

using namespace oskit::ui;

namespace {

// Index of the "Log Out" section in titles_; it has to change together with the order there.
constexpr long kLogOutSection = 5;
constexpr std::int64_t kLoggedOutDelayMs = 20;
// Counted from the success tip, so the login board comes about 20 + 2000 = 2020 ms after the
// log-out notification.
constexpr std::int64_t kBackToLoginDelayMs = 2000;

}  // namespace

SystemSettingBoard_iPhone::~SystemSettingBoard_iPhone()
{
    // Drops a "backToLogin" step still waiting, which was scheduled under this pointer.
    oskit::MainQueue::cancelAllPerforms(this);
}

void SystemSettingBoard_iPhone::onCreateViews()
{
    // One inner list per section. The strings are keys, compared literally when a cell is built
    // and when a row is tapped, so renaming one here means renaming it there too.
    titles_ = {{"Account security"}, {"Notifications"}, {"Turn off speaker"}, {"Clear chat history"},
               {"Text Size", "About"}, {"Log Out"}};
    SettingsBoardLook::applyTo(*this, "Settings");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::grouped);
    tableView_->setSectionFooterHeight(0.01);

    // At most one observation, for as long as the views live.
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.removeObserver(this, XJActions::ACTION_LOGOUT_OK_DONE());
    // A shared pointer in the observer would let the notification center keep the board alive.
    std::weak_ptr<SystemSettingBoard_iPhone> self = std::static_pointer_cast<SystemSettingBoard_iPhone>(shared_from_this());
    center.addObserver(this, XJActions::ACTION_LOGOUT_OK_DONE(), nullptr, [self](const oskit::Notification&) {
        // Removing the observer does not recall a block already queued, hence the second check
        // through the weak pointer.
        oskit::MainQueue::asyncAfter(kLoggedOutDelayMs, [self] {
            if (auto board = self.lock()) board->loggedOut();
        });
    });
}

void SystemSettingBoard_iPhone::onWillAppear()
{
    // Rebuilds the cells on appearing, so that the "Text Size" row shows the current setting after
    // a return from a pushed board.
    tableView_->reloadData();
    setNeedsStatusBarAppearanceUpdate();
}

void SystemSettingBoard_iPhone::onDeleteViews()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this, XJActions::ACTION_LOGOUT_OK_DONE());
}

// Does no range check: the path must lie within the counts reported to the table. Section 4, row 1
// gives "About".
const std::string& SystemSettingBoard_iPhone::titleAt(NSIndexPath indexPath) const
{
    return titles_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
}

long SystemSettingBoard_iPhone::numberOfSectionsInTableView(UITableView&)
{
    return static_cast<long>(titles_.size());
}

// Section 4 has two rows; a section outside the table, such as -1 or 6, has none.
long SystemSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return section >= 0 && section < static_cast<long>(titles_.size())
               ? static_cast<long>(titles_[static_cast<std::size_t>(section)].size())
               : 0;
}

std::shared_ptr<UITableViewCell> SystemSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                           NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "settingcell", UITableViewCellStyle::value1);
    const std::string& title = titleAt(indexPath);
    // The shared clearing leaves the detail text and the accessory alone, so a recycled cell could
    // otherwise carry over the text size or the speaker switch.
    cell->detailTextLabel()->setText("");
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    if (indexPath.section == kLogOutSection) {
        cell->setAccessoryType(UITableViewCellAccessoryType::none);
        // The label is as wide as the screen, so the text is centred on the screen and not between
        // the cell's margins. Being an added view, it is removed again when the cell is recycled.
        auto label = std::make_shared<UILabel>(CGRect{{0, 0}, {UIScreen::mainScreen().bounds().size.width, 44}});
        label->setText(L(title));
        label->setTextAlignment(NSTextAlignment::center);
        label->setTextColor(UIColor::redColor());
        cell->contentView()->addSubview(label);
        return cell;
    }
    cell->textLabel()->setText(L(title));
    if (title == "Turn off speaker") {
        auto speaker = std::make_shared<UISwitch>();
        speaker->setTag(SPEAKER_SWITCH_TAG);
        speaker->setOn(UserConfig::sharedInstance()->earphoneMode());
        speaker->addTarget_action_forControlEvents(std::static_pointer_cast<SystemSettingBoard_iPhone>(shared_from_this()),
                                                   &SystemSettingBoard_iPhone::speakerSwitched, UIControlEventValueChanged);
        cell->setAccessoryView(speaker);
    } else if (title == "Text Size") {
        const std::int64_t font = UserConfig::sharedInstance()->chatFont();
        // 0 reads "Small", 1 "Standard", and every other value "Large".
        cell->detailTextLabel()->setText(L(font == 0 ? "Small" : font == 1 ? "Standard" : "Large"));
    }
    return cell;
}

CGFloat SystemSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }

CGFloat SystemSettingBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long) { return 0.01; }

// Chooses the action by title, not by position, so rows can move without changes here. "Turn off
// speaker" matches no branch: that row acts through its switch alone.
void SystemSettingBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const std::string& title = titleAt(indexPath);
    if (title == "Account security") {
        const auto& info = LoginModel::sharedInstance()->loginInfo();
        // Tests a single bit: a CFlag of 3 (binary 11) keeps the editor closed, a CFlag of 1 opens
        // it. Without login info the editor opens as well.
        if (info && (info->CFlag() & PASSWORD_CHANGE_DISABLED) != 0) {
            presentFailureTips(L("Password changing is disabled by server Admin"));
        } else {
            stack()->pushBoard_animated(Board::board<PasswordEditBoard_iPhone>(), true);
        }
    } else if (title == "Notifications") {
        stack()->pushBoard_animated(Board::board<NewMessageSettingBoard_iPhone>(), true);
    } else if (title == "Clear chat history") {
        askToClearHistory();
    } else if (title == "Text Size") {
        stack()->pushBoard_animated(Board::board<FontSettingBoard_iPhone>(), true);
    } else if (title == "About") {
        stack()->pushBoard_animated(Board::board<AboutBoard_iPhone>(), true);
    } else if (title == "Log Out") {
        logOut();
    }
}

void SystemSettingBoard_iPhone::speakerSwitched(UIControl& control)
{
    // The setting changes before the backup is asked for, so that the backup can take in the new
    // value.
    UserConfig::sharedInstance()->setEarphoneMode(static_cast<UISwitch&>(control).isOn());
    ArchiveManager::sharedManager()->backupUserConfig();
}

void SystemSettingBoard_iPhone::askToClearHistory()
{
    auto sheet = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Are you sure to clear local chat history?"), std::nullopt, UIAlertControllerStyle::actionSheet);
    // The sheet's handler holds the board weakly and does nothing if the board has gone by the
    // time "OK" is tapped.
    std::weak_ptr<SystemSettingBoard_iPhone> self = std::static_pointer_cast<SystemSettingBoard_iPhone>(shared_from_this());
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::destructive,
                                                                  [self](UIAlertAction&) {
                                                                      if (auto board = self.lock()) board->clearChatHistory();
                                                                  }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
    presentViewController_animated_completion(sheet, true);
}

// Asks nothing itself; the confirmation comes from askToClearHistory, so a direct caller clears at
// once.
void SystemSettingBoard_iPhone::clearChatHistory()
{
    if (XJDataHelper::clearAllMsgTable()) {
        presentSuccessTips(L("Operation successful"));
    } else {
        presentFailureTips(L("Operation failed"));
    }
}

// Only starts the log-out. The tip, the forgetting of the login and the way back to the login
// board wait for the notification observed in onCreateViews.
void SystemSettingBoard_iPhone::logOut()
{
    XJIM::getInstance().logout();
    // The Apps tab takes a new access token after the next login.
    if (auto root = AppRootBoard::shared()) root->setReloadWebBoard(true);
}

// The login is forgotten at once, while the board stays up for two more seconds so that the tip
// can be read.
void SystemSettingBoard_iPhone::loggedOut()
{
    presentSuccessTips(L("Logout Successfully"));
    LoginModel::sharedInstance()->forgetLogin();
    std::weak_ptr<SystemSettingBoard_iPhone> self = std::static_pointer_cast<SystemSettingBoard_iPhone>(shared_from_this());
    oskit::MainQueue::performAfter(this, "backToLogin", kBackToLoginDelayMs, [self] {
        // This shared pointer keeps the board alive to the end of the block, even when the pop
        // drops the stack's hold on it. A board without a stack skips the pop but still leads to
        // the login board.
        auto board = self.lock();
        if (!board) return;
        // Leaving the stack ends the observation, so the log-out of the login board starts nothing here.
        if (auto* boards = board->stack()) boards->popToFirstBoardAnimated(true);
        if (auto root = AppRootBoard::shared()) root->showLoginBoard();
    });
}
