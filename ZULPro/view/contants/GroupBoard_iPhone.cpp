/*
 * Splits the stored groups by owner into two table sections and keeps a separate list for the name
 * search. initData() rebuilds these lists on each appearance and shortly after a group
 * notification, then refreshes the footer and the table. The main table and the search's result
 * table share the same data source methods, and listOf() picks the list behind whichever table is
 * asking. A tapped group goes either to the chooser block or to a new chat.
 */
#include "ZULPro/view/contants/GroupBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/GroupCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/ListEmptyFooter.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/WatermarkListTable.h"
#include "ZULPro/view/contants/settings/DiscussionRequest.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kReloadDelayMs = 200;
const char* const kGroupCellIdentifier = "groupTableCell";

}  // namespace

// The notification center knows this board by its raw pointer, which must not stay registered
// after destruction.
GroupBoard_iPhone::~GroupBoard_iPhone() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

std::weak_ptr<GroupBoard_iPhone> GroupBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<GroupBoard_iPhone>(shared_from_this());
}

void GroupBoard_iPhone::onCreateViews()
{
    setTitleString(L("Groups"));
    tableView_ = WatermarkListTable::addTo(*this, GroupCell_iPhone::HEIGHT);
    auto weak = weakSelf();
    // The search receives pointers to the two members: it reads names from allGroupList_ and puts
    // its matches in searchResults_, the list that listOf() serves for the result table.
    searchDisplay_ = ListSearchDisplay::installNameSearch(*tableView_, GroupCell_iPhone::HEIGHT, weak.lock(),
                                                          &GroupBoard_iPhone::allGroupList_,
                                                          &GroupBoard_iPhone::searchResults_);

    // Read once, while the views are created, so the select mode has to be set before then to keep
    // the button away.
    if (!isSelectMode_ && DiscussionRequest::mayCreate()) {
        showBarButton_title(true, L("Create"));
        handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
            auto board = weak.lock();
            if (board && board->stack()) board->stack()->pushBoard_animated(Board::board<CreateGroupNameBoard_iPhone>(), true);
        });
    }
    // Both events get the same treatment: a full rebuild after 200 ms. Several in a row each queue
    // their own, which is harmless because initData() starts from empty lists.
    for (const auto& name : {XJActions::ACTION_GET_GROUPINFO_DONE(), XJActions::ACTION_NOTIFY_GROUP_DISMISS()}) {
        oskit::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const oskit::Notification&) {
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kReloadDelayMs, [weak] {
                if (auto board = weak.lock()) board->initData();
            });
        });
    }
}

void GroupBoard_iPhone::onWillAppear() { initData(); }

// Sorts groups by owner while keeping the store's order, permanent groups ahead of fixed ones. If
// permanent P1 and fixed F1 are the user's own and permanent P2 is not, the sections hold P1, F1
// and P2, while the search list holds P1, P2.
void GroupBoard_iPhone::initData()
{
    myOwnerGroupList_.clear();
    otherGroupList_.clear();
    allGroupList_.clear();
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without login information this is empty, and a group that has no owner id still does not
    // match it, since an absent value differs from empty text.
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
    // A plain view replaces the empty-state footer, so the hint goes away once there are groups.
    tableView_->setTableFooterView(empty ? emptyStateView() : std::make_shared<UIView>());
    tableView_->reloadData();
}

std::shared_ptr<UIView> GroupBoard_iPhone::emptyStateView() const
{
    return ListEmptyFooter::make("nogroup_tip", L("Not join any groups"), 150);
}

// Returns a reference to a member, so the result is valid only until the lists are next rebuilt.
// The result table has one section, and the section number is ignored for it.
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

// A section without groups gets height 0, which also makes the view method below return no header,
// so an empty section leaves no title behind.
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
    // The label is inset by 12 on both sides: a 375 wide screen gives it 351.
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
    const auto hosted = HostedRowCell::dequeue<GroupCell_iPhone>(
        tableView, kGroupCellIdentifier, CELL_TAG, GroupCell_iPhone::HEIGHT,
        [](UITableViewCell&, GroupCell_iPhone& row) { row.setBackgroundColor(UIColor::clearColor()); });
    // The list must come from the asking table, since the same index path names different groups
    // in the main and the result table.
    const auto& list = listOf(tableView, indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (hosted.row) hosted.row->setData(index < list.size() ? list[index] : nullptr);
    return hosted.cell;
}

void GroupBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView, indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list.size() || !list[index]) return;
    // The shared pointer is copied so that the group survives if the block or the push causes the
    // lists to be rebuilt.
    const auto group = list[index];
    // The block alone decides between choosing and opening; the select mode flag is not consulted.
    // The block runs before the board is popped.
    if (selectActionBlock_) {
        auto keep = shared_from_this();  // the stack lets go of the board as it pops it
        selectActionBlock_(group);
        if (auto* boards = stack()) boards->popBoardAnimated(true);
        return;
    }
    openGroup(group);
}

// The chat screen takes a conversation rather than a group, so one is built here with the group's
// id and name and the group message type. It is not stored by this method.
void GroupBoard_iPhone::openGroup(const std::shared_ptr<XJGroup>& group)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(group->ID());
    conversation->setName(group->name());
    conversation->setType(XJMessage::MSGTYPE_GROUP());
    auto chat = ContactsChatBoard::make(conversation);
    // No chat board may come back for the conversation, in which case the list stays where it is.
    if (!chat) return;
    chat->setHidesBottomBarWhenPushed(true);
    if (auto* boards = stack()) boards->pushBoard_animated(chat, true);
}
