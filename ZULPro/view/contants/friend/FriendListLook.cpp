#include "ZULPro/view/contants/friend/FriendListLook.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UIScreen.h"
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
    auto cell = table.dequeueReusableCellWithIdentifier(kFriendRowIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kFriendRowIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
        cell->setBackgroundColor(UIColor::clearColor());
        auto row = oskit::board::BoardCell::cell<FriendCell_iPhone>(
            CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, FriendCell_iPhone::HEIGHT});
        row->setTag(CELL_TAG);
        row->setBackgroundColor(UIColor::clearColor());
        cell->contentView()->addSubview(row);
    }
    if (user) user->setStatus(UserStatusManager::sharedInstance().getUserStatus(user->ID().value_or("")));
    if (auto row = std::dynamic_pointer_cast<FriendCell_iPhone>(cell->contentView()->viewWithTag(CELL_TAG))) {
        row->setData(user);
    }
    return cell;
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
