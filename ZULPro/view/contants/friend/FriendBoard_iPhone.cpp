/*
 * Serves two tables from one data source: the list of friend groups and the result table of the
 * search. Each table callback first asks searchDisplay_ which of the two is calling, then reads
 * groupList_ or searchResults_. The groups are rebuilt by initData on each appearance, while the
 * friends to search are loaded once. A tapped row leads on to a group's own board or to a chat.
 */
#include "ZULPro/view/contants/friend/FriendBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/friend/FriendGroupCell_iPhone.h"
#include "ZULPro/view/contants/friend/FriendListBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendListLook.h"
#include "ZULPro/view/contants/friend/FriendManageBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kFriendGroupCellIdentifier = "friendGroupCell";

}  // namespace

std::weak_ptr<FriendBoard_iPhone> FriendBoard_iPhone::weakSelf()
{
    // Needs the board to be owned by a shared_ptr already, so it can't be used from a constructor.
    return std::static_pointer_cast<FriendBoard_iPhone>(shared_from_this());
}

void FriendBoard_iPhone::onCreateViews()
{
    setTitleString(L("Friends"));
    tableView_ = FriendListLook::makeTable(*this);
    auto weak = weakSelf();
    // The search gets pointers to the two members, not copies of the lists: allFriend_ is filled
    // only later, by getAllFriends, and nothing in this class writes searchResults_.
    searchDisplay_ = ListSearchDisplay::installNameSearch(*tableView_, FriendCell_iPhone::HEIGHT, weak.lock(),
                                                          &FriendBoard_iPhone::allFriend_, &FriendBoard_iPhone::searchResults_);
    showBarButton_title(true, L("Manage"));
    // Captures the board weakly so that the handler does not keep it alive; a board that is gone
    // or on no stack ignores the tap.
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        auto board = weak.lock();
        if (board && board->stack())
            board->stack()->pushBoard_animated(Board::board<FriendManageBoard_iPhone>(), true);
    });
}

void FriendBoard_iPhone::onWillAppear() { initData(); }

void FriendBoard_iPhone::initData()
{
    groupList_.clear();
    for (const auto& group : XJDataHelper::getFriendGroups()) {
        if (!group) continue;
        // The count is the length of the group's friend list, so three friends give 3. It is
        // stored in the record itself, where the group cell reads it, and so must be set before
        // the table reloads.
        group->setMemberCount(static_cast<std::int64_t>(XJDataHelper::getFriendListByGroupID(group->ID()).size()));
        groupList_.push_back(group);
    }
    getAllFriends();
    if (tableView_) tableView_->reloadData();
}

void FriendBoard_iPhone::getAllFriends()
{
    // For searching only: read at the first appearance and kept.
    if (allFriendLoaded_) return;
    // A flag rather than a test for an empty list, so that a user without friends does not cause a
    // new read at each appearance.
    allFriendLoaded_ = true;
    allFriend_ = XJDataHelper::getFriendGroupUsers();
}

long FriendBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return static_cast<long>(searchResults_.size());
    return static_cast<long>(groupList_.size());
}

std::shared_ptr<UITableViewCell> FriendBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                   NSIndexPath indexPath)
{
    // A negative row would turn into a huge index, so the single upper-bound checks below catch it
    // too.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView))
        return FriendListLook::friendCell(tableView, index < searchResults_.size() ? searchResults_[index] : nullptr);
    const auto hosted = HostedRowCell::dequeue<FriendGroupCell_iPhone>(
        tableView, kFriendGroupCellIdentifier, CELL_TAG, FriendGroupCell_iPhone::HEIGHT,
        [](UITableViewCell& cell, FriendGroupCell_iPhone& row) {
            cell.setBackgroundColor(UIColor::clearColor());
            cell.setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
            row.setBackgroundColor(UIColor::clearColor());
        });
    // Both branches give a std::shared_ptr<XJGroup>, the exact type the cell looks for; a null one
    // leaves the cell as it was.
    if (hosted.row) hosted.row->setData(index < groupList_.size() ? groupList_[index] : nullptr);
    return hosted.cell;
}

void FriendBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) {
        if (index < searchResults_.size() && searchResults_[index]) FriendListLook::openChat(*this, *searchResults_[index]);
        // Returns even when no chat opens, because a result row means nothing in groupList_: row 2
        // is the third friend found, not the third group.
        return;
    }
    if (index < groupList_.size() && groupList_[index]) openGroup(groupList_[index]);
}

void FriendBoard_iPhone::openGroup(const std::shared_ptr<XJGroup>& group)
{
    auto members = Board::board<FriendListBoard_iPhone>();
    // A group without an ID is passed on as an empty string. ID and group are both set before the
    // push, so the new board has them when it appears.
    members->setFriendGroupID(group->ID().value_or(""));
    members->setGroup(group);
    if (auto* boards = stack()) boards->pushBoard_animated(members, true);
}
