#include "ZULPro/view/contants/GroupBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/GroupCell_iPhone.h"
#include "ZULPro/view/contants/ListNameSearch.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kReloadDelayMs = 200;
// Users with this bit of their message rights may not create groups or discussions.
constexpr std::int64_t kNoGroupCreation = 0x20;
const char* const kGroupCellIdentifier = "groupTableCell";

}  // namespace

GroupBoard_iPhone::~GroupBoard_iPhone() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

std::weak_ptr<GroupBoard_iPhone> GroupBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<GroupBoard_iPhone>(shared_from_this());
}

void GroupBoard_iPhone::onCreateViews()
{
    setTitleString(L("Groups"));
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setRowHeight(GroupCell_iPhone::HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    ZODUtility::createWaterMask(*tableView_);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);

    auto weak = weakSelf();
    searchDisplay_ = ListSearchDisplay::install(
        *tableView_, GroupCell_iPhone::HEIGHT, std::dynamic_pointer_cast<UITableViewDataSource>(self),
        std::dynamic_pointer_cast<UITableViewDelegate>(self), {[weak](const std::string& text) {
            auto board = weak.lock();
            if (!board) return;
            board->searchResults_ = ListNameSearch::search(board->allGroupList_, text, [](const auto& group) {
                return group ? group->name().value_or("") : std::string();
            });
        },
        {}});

    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const bool mayCreate = !info || (info->msg_ace() & kNoGroupCreation) == 0;
    if (!isSelectMode_ && mayCreate) {
        showBarButton_title(true, L("Create"));
        handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
            auto board = weak.lock();
            if (board && board->stack()) board->stack()->pushBoard_animated(Board::board<CreateGroupNameBoard_iPhone>(), true);
        });
    }
    for (const auto& name : {XJActions::ACTION_GET_GROUPINFO_DONE(), XJActions::ACTION_NOTIFY_GROUP_DISMISS()}) {
        oskit::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const oskit::Notification&) {
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kReloadDelayMs, [weak] {
                if (auto board = weak.lock()) board->initData();
            });
        });
    }
}

void GroupBoard_iPhone::onWillAppear() { initData(); }

void GroupBoard_iPhone::initData()
{
    myOwnerGroupList_.clear();
    otherGroupList_.clear();
    allGroupList_.clear();
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const std::string me = info ? info->userID().value_or("") : "";
    const auto permanent = XJDataHelper::getGroupsByType(XJGroup::TYPE_PROGROUP());
    const auto fixed = XJDataHelper::getGroupsByType(XJGroup::TYPE_FIXGROUP());
    for (const auto* list : {&permanent, &fixed}) {
        for (const auto& group : *list) {
            if (!group) continue;
            (group->ownerID() == me ? myOwnerGroupList_ : otherGroupList_).push_back(group);
        }
    }
    for (const auto& group : permanent) {
        if (group) allGroupList_.push_back(group);
    }
    reloadTableFooterView();
}

void GroupBoard_iPhone::reloadTableFooterView()
{
    if (!tableView_) return;
    const bool empty = myOwnerGroupList_.empty() && otherGroupList_.empty();
    tableView_->setTableFooterView(empty ? emptyStateView() : std::make_shared<UIView>());
    tableView_->reloadData();
}

std::shared_ptr<UIView> GroupBoard_iPhone::emptyStateView() const
{
    const auto screen = UIScreen::mainScreen().bounds().size;
    const double inset = AppLook::isNotchedScreen() ? 34 : 0;
    const double height = screen.height - inset - 64 - ListSearchDisplay::BAR_HEIGHT;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, screen.width, height});
    const double top = (height - 68 - 120) / 2;
    auto picture = std::make_shared<UIImageView>(CGRect{(screen.width - 74) / 2, top, 74, 68});
    picture->setImage(UIImage::imageNamed("nogroup_tip"));
    footer->addSubview(picture);
    auto label = std::make_shared<UILabel>(CGRect{(screen.width - 150) / 2, top + 72 + 5, 150, 30});
    label->setText(L("Not join any groups"));
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    footer->addSubview(label);
    return footer;
}

const GroupBoard_iPhone::Groups& GroupBoard_iPhone::listOf(UITableView& tableView, long section) const
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return searchResults_;
    return section == 0 ? myOwnerGroupList_ : otherGroupList_;
}

long GroupBoard_iPhone::numberOfSectionsInTableView(UITableView& tableView)
{
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? 1 : 2;
}

long GroupBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long section)
{
    return static_cast<long>(listOf(tableView, section).size());
}

CGFloat GroupBoard_iPhone::tableView_heightForHeaderInSection(UITableView& tableView, long section)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return 0;
    return listOf(tableView, section).empty() ? 0 : HEADER_HEIGHT;
}

std::shared_ptr<UIView> GroupBoard_iPhone::tableView_viewForHeaderInSection(UITableView& tableView, long section)
{
    if (tableView_heightForHeaderInSection(tableView, section) == 0) return nullptr;
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRect{0, 0, width, HEADER_HEIGHT});
    header->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    auto title = std::make_shared<UILabel>(CGRect{12, 0, width - 24, HEADER_HEIGHT});
    title->setText(L(section == 0 ? "My Created" : "My Joined"));
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(UIColor::grayColor());
    header->addSubview(title);
    return header;
}

std::shared_ptr<UITableViewCell> GroupBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                 NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kGroupCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kGroupCellIdentifier);
        auto row = oskit::board::BoardCell::cell<GroupCell_iPhone>(
            CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, GroupCell_iPhone::HEIGHT});
        row->setTag(CELL_TAG);
        row->setBackgroundColor(UIColor::clearColor());
        cell->contentView()->addSubview(row);
    }
    const auto& list = listOf(tableView, indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (auto row = std::dynamic_pointer_cast<GroupCell_iPhone>(cell->contentView()->viewWithTag(CELL_TAG))) {
        row->setData(index < list.size() ? list[index] : nullptr);
    }
    return cell;
}

void GroupBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView, indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list.size() || !list[index]) return;
    const auto group = list[index];
    if (selectActionBlock_) {
        auto keep = shared_from_this();  // the stack lets go of the board as it pops it
        selectActionBlock_(group);
        if (auto* boards = stack()) boards->popBoardAnimated(true);
        return;
    }
    openGroup(group);
}

void GroupBoard_iPhone::openGroup(const std::shared_ptr<XJGroup>& group)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(group->ID());
    conversation->setName(group->name());
    conversation->setType(XJMessage::MSGTYPE_GROUP());
    auto chat = ContactsChatBoard::make(conversation);
    if (!chat) return;
    chat->setHidesBottomBarWhenPushed(true);
    if (auto* boards = stack()) boards->pushBoard_animated(chat, true);
}
