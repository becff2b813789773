/*
 * Builds the conversation list screen and keeps its rows, unread badges and title banner in step
 * with the messaging service. onCreateViews makes the table, the observers and the banner in that
 * order, and asks the root board to log in if needed. onWillAppear and reloadView both go through
 * initData, which sorts the fetched conversations into conversationArray_, from which the table's
 * row methods read. While the board is hidden, reloadView refreshes only the badges, so the list
 * may lag until it shows again. The board must be owned by a shared_ptr before its views are
 * created.
 */
#include "ZULPro/view/message/ChatBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/view/contants/XJSearchBar.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/NetWorkStatusView_iPhone.h"
#include "ZULPro/common/TopChatModel.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;

using oskit::ui::CGRect;

namespace {

constexpr const char* kCellIdentifier = "chatcell";
constexpr double kBarsHeight = 64;
constexpr double kTabBarHeight = 49;
constexpr double kSearchBarHeight = 44;
constexpr double kEmptyViewHeight = 200;
constexpr double kEmptyImageSide = 72;
constexpr double kNotchInset = 34;

oskit::ui::CGSize screenSize() { return oskit::ui::UIScreen::mainScreen().bounds().size; }

}  // namespace

const std::string& ChatBoard_iPhone::LOGIN_OK()
{
    static const std::string name = oskit::board::FrameworkName::notify(staticClassName(), "LOGIN_OK");
    return name;
}

// Pinned conversations come first, latest date first, and the rest follow. Newest-first input A, B
// pinned, C, D pinned gives B, D, A, C. Dates are compared as text, so the text has to sort like
// time.
ChatBoard_iPhone::ConversationList ChatBoard_iPhone::sortedConversations(const ConversationList& conversations)
{
    const TopChatModel& pins = TopChatModel::sharedInstance();
    ConversationList sorted = conversations;
    // Stable: unpinned entries keep the newest-first order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [&pins](const auto& a, const auto& b) {
        const bool aPinned = pins.isTopChat(a->ID().value_or(""));
        const bool bPinned = pins.isTopChat(b->ID().value_or(""));
        if (aPinned && bPinned) return a->date().value_or("") > b->date().value_or("");
        return aPinned && !bPinned;
    });
    return sorted;
}

// Observers and performs are listed under the board's raw address, so none may remain once the
// object is gone. The weak pointers in the callbacks have already expired here.
ChatBoard_iPhone::~ChatBoard_iPhone()
{
    unRegistNotification();
    oskit::MainQueue::cancelAllPerforms(this);
}

// shared_from_this needs a shared_ptr that already owns the board, so this cannot be called from
// the constructor or destructor.
std::weak_ptr<ChatBoard_iPhone> ChatBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<ChatBoard_iPhone>(shared_from_this());
}

void ChatBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(L("Message"));
    showNavigationBarAnimated(false);
    // The table comes first because the handlers registered next reload it, and the banner must
    // exist before installBanner passes it a state.
    buildTableView();
    registNotification();
    netStatusView_ = oskit::board::BoardCell::cell<NetWorkStatusView_iPhone>();
    if (!XJIM::getInstance().isLogined()) {
        if (auto root = AppRootBoard::shared()) root->autoLogin();
        installBanner(NetWorkStatusView_iPhone::CONNECTING);
    } else {
        installBanner(NetWorkStatusView_iPhone::GETTING_MESSAGE);
    }
}

void ChatBoard_iPhone::buildTableView()
{
    CGRect frame = view()->bounds();
    frame.size.height -= kBarsHeight;
    // From system version 11 on, the tab bar is left out too: bounds 812 high give 812 - 64 - 49 =
    // 699, on older systems 748.
    if (oskit::NumberText::doubleValue(oskit::device::UIDevice::currentDevice().systemVersion()) >= 11.0) {
        frame.size.height -= kTabBarHeight;
    }
    tableView_ = oskit::ui::UITableView::create(frame, oskit::ui::UITableViewStyle::plain);
    tableView_->setSeparatorStyle(oskit::ui::UITableViewCellSeparatorStyle::singleLine);
    tableView_->setBackgroundView(nullptr);
    tableView_->setBackgroundColor(oskit::ui::UIColor::clearColor());
    tableView_->setRowHeight(ROW_HEIGHT);
    tableView_->setTableFooterView(std::make_shared<oskit::ui::UIView>());
    auto self = weakSelf().lock();
    tableView_->setDelegate(std::static_pointer_cast<oskit::ui::UITableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<oskit::ui::UITableViewDataSource>(self));
    searchBar_ = std::make_shared<XJSearchBar>(CGRect{0, 0, screenSize().width, kSearchBarHeight});
    searchBar_->setDelegate(std::static_pointer_cast<oskit::ui::UISearchBarDelegate>(self));
    tableView_->setTableHeaderView(searchBar_);
    view()->addSubview(tableView_);

    // The board holds the navigation item, which holds the button and its lambda; a strong pointer
    // there would close a ring and the board would never be freed.
    std::weak_ptr<ChatBoard_iPhone> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<oskit::ui::UIBarButtonItem>(
        oskit::ui::UIBarButtonSystemItem::add, [weak](oskit::ui::UIBarButtonItem&) {
            if (auto board = weak.lock()) board->rightClick();
        }));
}

void ChatBoard_iPhone::installBanner(int state)
{
    navigationItem()->setTitleView(netStatusView_);
    netStatusView_->setData(state);
}

void ChatBoard_iPhone::onWillAppear()
{
    initData();
    tableView_->reloadData();
    observeWhileShown();
    oskit::ui::UIApplication::sharedApplication().setStatusBarStyle(oskit::ui::UIStatusBarStyle::lightContent);
    showNavigationBarAnimated(false);
}

void ChatBoard_iPhone::onDeleteViews()
{
    unRegistNotification();
}

void ChatBoard_iPhone::initData()
{
    ++rebuildCount_;
    // The array is replaced before the footer is chosen, as reloadTableFooterView tests whether it
    // is empty.
    conversationArray_ = sortedConversations(XJIM::getInstance().getConversations());
    updateBadges();
    reloadTableFooterView();
}

void ChatBoard_iPhone::updateBadges()
{
    auto& im = XJIM::getInstance();
    const std::int64_t unread = im.getConversationsUnReadCount();
    auto& application = oskit::ui::UIApplication::sharedApplication();
    // The uploaded count is read back from the application, so it is the number the icon holds.
    // BADGE_CHANGE goes out last, when that number is already set.
    application.setApplicationIconBadgeNumber(static_cast<long>(unread));
    im.mobileUploadBadge(application.applicationIconBadgeNumber());  // refused while offline
    postNotification(AppRootBoard::BADGE_CHANGE());
}

bool ChatBoard_iPhone::isCurrentViewControllerVisible()
{
    // isViewLoaded is tested first, so view() is asked for its window only when a view exists.
    return isViewLoaded() && view()->window() != nullptr;
}

void ChatBoard_iPhone::reloadView()
{
    if (isCurrentViewControllerVisible()) {
        initData();
        tableView_->reloadData();
    } else {
        // Hidden, only the badges follow; the list is rebuilt when the board shows again.
        updateBadges();
    }
}

void ChatBoard_iPhone::reloadTableFooterView()
{
    // A list with rows gets a blank view, which also takes away the empty-list view of an earlier
    // rebuild.
    tableView_->setTableFooterView(conversationArray_.empty() ? emptyListView()
                                                              : std::make_shared<oskit::ui::UIView>());
    tableView_->reloadData();
}

std::shared_ptr<oskit::ui::UIView> ChatBoard_iPhone::emptyListView() const
{
    const auto screen = screenSize();
    auto empty = std::make_shared<oskit::ui::UIView>(CGRect{0, 0, screen.width, kEmptyViewHeight});
    // The image starts at half the height left over. On an unnotched screen 667 high that is 667 -
    // 64 - 49 - 44 - 72 - 80 = 358, so the image starts at 179 and the label at 179 + 72 + 5 =
    // 256.
    double free = screen.height - kBarsHeight - kTabBarHeight - kSearchBarHeight - kEmptyImageSide - 80;
    if (AppLook::isNotchedScreen()) free -= kNotchInset;
    const double imageTop = free / 2;
    auto image = std::make_shared<oskit::ui::UIImageView>(oskit::ui::UIImage::imageNamed("nomessage_tip"));
    image->setFrame({(screen.width - 70) / 2, imageTop, kEmptyImageSide, kEmptyImageSide});
    empty->addSubview(image);
    // The whole width, centred: the text keeps to the middle and is never cut.
    auto label = std::make_shared<oskit::ui::UILabel>(CGRect{0, imageTop + kEmptyImageSide + 5, screen.width, 30});
    label->setText(L("No new messages"));
    label->setTextAlignment(oskit::ui::NSTextAlignment::center);
    label->setFont(oskit::ui::UIFont::systemFontOfSize(14));
    label->setTextColor(oskit::ui::UIColor::grayColor());
    empty->addSubview(label);
    return empty;
}

long ChatBoard_iPhone::tableView_numberOfRowsInSection(oskit::ui::UITableView&, long)
{
    return static_cast<long>(conversationArray_.size());
}

std::shared_ptr<oskit::ui::UITableViewCell> ChatBoard_iPhone::tableView_cellForRowAtIndexPath(
    oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // The row view is built once per cell and found again by its tag, so a reused cell only gets
    // new data.
    if (!cell) {
        cell = std::make_shared<oskit::ui::UITableViewCell>(oskit::ui::UITableViewCellStyle::defaultStyle, kCellIdentifier);
        cell->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
        auto row = oskit::board::BoardCell::cell<ChatCell_iPhone>(CGRect{0, 0, screenSize().width, ROW_HEIGHT});
        row->setTag(CHAT_CELL_TAG);
        cell->contentView()->addSubview(row);
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row past the end gives null, as does a negative one, which the cast turns into a huge
    // index; setData then receives null.
    std::shared_ptr<XJConversation> conversation =
        index < conversationArray_.size() ? conversationArray_[index] : nullptr;
    if (auto row = std::dynamic_pointer_cast<ChatCell_iPhone>(cell->contentView()->viewWithTag(CHAT_CELL_TAG))) {
        row->setData(conversation);
    }
    return cell;
}

bool ChatBoard_iPhone::tableView_canEditRowAtIndexPath(oskit::ui::UITableView&, oskit::ui::NSIndexPath)
{
    return true;
}
