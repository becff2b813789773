/*
 * Builds the tab's table, one row to a section, and opens the screen behind the row that is
 * tapped. The user record and the row titles are loaded by initData, first when the views are
 * created and again through reloadView at each appearance and when the extend-service notification
 * arrives. Section 0 is the user card; the later sections read titleArray_ and imageArray_ at
 * section minus one. Notifications that end the session lead to deviceOut, which returns the stack
 * to its first board after a delay.
 */
#include "ZULPro/view/me/MyMainBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/me/MyInfoCell_iPhone.h"
#include "ZULPro/view/me/NoteSettingBoard_iPhone.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "ZULPro/view/me/SystemSettingBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeViewController.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
// These numbers follow the order of titleArray_ shifted by one for the card, so reordering the
// titles means changing them too; otherwise a row would open another row's screen.
constexpr long cardSection = 0;
constexpr long signatureSection = 1;
constexpr long filesSection = 2;
constexpr long favoritesSection = 3;
constexpr long settingsSection = 4;
constexpr double cardHeight = 70;
constexpr long deviceOutDelayMillis = 1000;
}  // namespace

void MyMainBoard_iPhone::onCreateViews()
{
    SettingsBoardLook::applyTo(*this, "Me");
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::grouped);
    tableView_->setScrollEnabled(false);
    initData();
    registerNotifications();
}

void MyMainBoard_iPhone::onWillAppear()
{
    // Boards pushed from here can change the record, so it is read from the store again before the
    // tab shows.
    reloadView();
    showNavigationBarAnimated(false);
}

void MyMainBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

void MyMainBoard_iPhone::initData()
{
    // Both lists are indexed by the same row number and must keep the same length and order.
    titleArray_ = {"What's up", "My files", "My favorite", "Settings"};
    imageArray_ = {"sign.png", "folder.png", "collection.png", "setting.png"};
    user_ = XJDataHelper::getUserByID(LoginModel::sharedInstance()->userid());
}

void MyMainBoard_iPhone::reloadView()
{
    initData();
    tableView_->reloadData();
}

void MyMainBoard_iPhone::registerNotifications()
{
    // Dropping the earlier observers first keeps a second call from registering each handler
    // twice, which would run it twice for one notification.
    unobserveAllNotifications();
    observeNotification(XJActions::ACTION_NOTIFY_USEROUT_DONE(), [this](const oskit::Notification&) { deviceOut(); });
    observeNotification(XJActions::ACTION_NOTIFY_PLATFORM_USERPWD(), [this](const oskit::Notification&) { deviceOut(); });
    observeNotification(XJActions::ACTION_NOTIFY_EXTENDSERVICE_DONE(),
                        [this](const oskit::Notification&) { reloadView(); });
}

void MyMainBoard_iPhone::deviceOut()
{
    // The board may be deleted during the one-second wait. The weak pointer lets the delayed step
    // find that out without keeping the board alive, and the stack check covers a board that is no
    // longer on one.
    std::weak_ptr<MyMainBoard_iPhone> weak = std::static_pointer_cast<MyMainBoard_iPhone>(shared_from_this());
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(deviceOutDelayMillis, [weak] {
        if (auto board = weak.lock(); board && board->stack()) board->stack()->popToFirstBoardAnimated(false);
    });
}

// The extra section is the card, so four titles give five sections.
long MyMainBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()) + 1; }

long MyMainBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long) { return 1; }

std::shared_ptr<UITableViewCell> MyMainBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                   NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "mycell", UITableViewCellStyle::defaultStyle);
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    if (indexPath.section == cardSection) {
        auto card = oskit::board::BoardCell::cell<MyInfoCell_iPhone>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, cardHeight));
        // The card gets the record from the latest initData, which is why reloadView loads before
        // it reloads the table.
        card->setData(user_);
        cell->contentView()->addSubview(card);
        return cell;
    }
    // The card takes section 0, so section 1 reads index 0, "What's up", and section 4 reads index
    // 3, "Settings".
    const auto row = static_cast<std::size_t>(indexPath.section - 1);
    cell->textLabel()->setText(SettingsBoardLook::localized(titleArray_[row]));
    cell->imageView()->setImage(UIImage::imageNamed(imageArray_[row]));
    return cell;
}

CGFloat MyMainBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.section == cardSection ? cardHeight : 44;
}

CGFloat MyMainBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }

CGFloat MyMainBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long) { return 0.01; }

void MyMainBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    if (indexPath.section == cardSection) {
        stack()->pushBoard_animated(Board::board<MyDetailBoard_iPhone>(), true);
    } else if (indexPath.section == signatureSection) {
        auto editor = Board::board<NoteSettingBoard_iPhone>();
        // The editor shares this very record rather than fetching its own, so the note it sets on
        // saving is set on the object held here.
        editor->setUser(user_);
        stack()->pushBoard_animated(editor, true);
    } else if (indexPath.section == filesSection) {
        pushFullScreen(std::make_shared<FileTypeViewController>());
    } else if (indexPath.section == favoritesSection) {
        pushFullScreen(std::make_shared<CollectListController>());
    } else if (indexPath.section == settingsSection) {
        stack()->pushBoard_animated(Board::board<SystemSettingBoard_iPhone>(), true);
    }
}

// Plain screens take the whole screen, as the boards pushed here do.
void MyMainBoard_iPhone::pushFullScreen(const std::shared_ptr<UIViewController>& screen)
{
    screen->setHidesBottomBarWhenPushed(true);
    stack()->pushViewController_animated(screen, true);
}
