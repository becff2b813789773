/*
 * Supplies the pieces a friend list screen is made of: the table, the row for one user and the
 * step into a chat. Nothing is kept here between calls; the user record and the board come from
 * the caller.
 */
#include "ZULPro/view/contants/friend/FriendListLook.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "ZULPro/view/contants/WatermarkListTable.h"
#include "oskit/board/BoardStack.h"

using namespace oskit::ui;

namespace {

const char* const kFriendRowIdentifier = "friendListCell";

}  // namespace

std::shared_ptr<UITableView> FriendListLook::makeTable(oskit::board::Board& board)
{
    return WatermarkListTable::addTo(board, FriendCell_iPhone::HEIGHT);
}

std::shared_ptr<UITableViewCell> FriendListLook::friendCell(UITableView& table, const std::shared_ptr<XJUser>& user)
{
    const auto hosted = HostedRowCell::dequeue<FriendCell_iPhone>(
        table, kFriendRowIdentifier, CELL_TAG, FriendCell_iPhone::HEIGHT, [](UITableViewCell& cell, FriendCell_iPhone& row) {
            cell.setSelectionStyle(UITableViewCellSelectionStyle::none);
            cell.setBackgroundColor(UIColor::clearColor());
            row.setBackgroundColor(UIColor::clearColor());
        });
    // The cached presence is written into the record itself before the row receives it, so every
    // holder of that record sees the new status.
    if (user) user->setStatus(UserStatusManager::sharedInstance().getUserStatus(user->ID().value_or("")));
    // A null user is passed on as well; what the row then shows is up to the row.
    if (hosted.row) hosted.row->setData(user);
    return hosted.cell;
}

void FriendListLook::openChat(oskit::board::Board& from, const XJUser& user)
{
    // The conversation is built from the user's id and name alone, with the one-to-one message
    // type.
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(user.ID());
    conversation->setName(user.name());
    conversation->setType(XJMessage::MSGTYPE_MSG());
    auto chat = ContactsChatBoard::make(conversation);
    if (!chat) return;
    // A board that is on no stack has nowhere to push the chat, so nothing opens.
    if (auto* boards = from.stack()) boards->pushBoard_animated(chat, true);
}
