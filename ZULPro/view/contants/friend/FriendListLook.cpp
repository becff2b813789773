#include "ZULPro/view/contants/friend/FriendListLook.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

using namespace oskit::ui;

namespace {

const char* const kFriendRowIdentifier = "friendListCell";

}  // namespace

std::shared_ptr<UITableView> FriendListLook::makeTable(oskit::board::Board& board)
{
    auto table = UITableView::create(board.view()->bounds(), UITableViewStyle::plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    table->setRowHeight(FriendCell_iPhone::HEIGHT);
    table->setEstimatedRowHeight(0);
    table->setEstimatedSectionHeaderHeight(0);
    table->setEstimatedSectionFooterHeight(0);
    ZODUtility::createWaterMask(*table);
    table->setTableFooterView(std::make_shared<UIView>());
    auto self = board.shared_from_this();
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    board.view()->addSubview(table);
    return table;
}

std::shared_ptr<UITableViewCell> FriendListLook::friendCell(UITableView& table, const std::shared_ptr<XJUser>& user)
{
    const auto hosted = HostedRowCell::dequeue<FriendCell_iPhone>(
        table, kFriendRowIdentifier, CELL_TAG, FriendCell_iPhone::HEIGHT, [](UITableViewCell& cell, FriendCell_iPhone& row) {
            cell.setSelectionStyle(UITableViewCellSelectionStyle::none);
            cell.setBackgroundColor(UIColor::clearColor());
            row.setBackgroundColor(UIColor::clearColor());
        });
    if (user) user->setStatus(UserStatusManager::sharedInstance().getUserStatus(user->ID().value_or("")));
    if (hosted.row) hosted.row->setData(user);
    return hosted.cell;
}

void FriendListLook::openChat(oskit::board::Board& from, const XJUser& user)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(user.ID());
    conversation->setName(user.name());
    conversation->setType(XJMessage::MSGTYPE_MSG());
    auto chat = ContactsChatBoard::make(conversation);
    if (!chat) return;
    if (auto* boards = from.stack()) boards->pushBoard_animated(chat, true);
}
