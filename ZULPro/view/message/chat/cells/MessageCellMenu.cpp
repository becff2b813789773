/*
 * Answers, for one row and one action name, whether the long-press menu may show that item,
 * combining the cell kind's switches with the row's own limits and the account's permissions.
 */
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"

bool MessageCellMenu::filesForbidden()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without login info nothing is forbidden; otherwise only the lowest bit counts, so 3 forbids
    // and 2 allows.
    return info && (info->msg_ace() & 1) != 0;
}

bool MessageCellMenu::offers(const BaseMessageCell_iPhone& cell, const std::string& action) const
{
    using Cell = BaseMessageCell_iPhone;
    if (action == Cell::COPY_ACTION) return copy;
    if (action == Cell::FORWARD_ACTION) return forward == Forward::yes || (forward == Forward::whenFilesAllowed && !filesForbidden());
    if (action == Cell::REPLY_ACTION) return reply && cell.canReply();
    if (action == Cell::DELETE_ACTION) return true;
    if (action == Cell::RECALL_ACTION) return recall && cell.canRevokeMessage();
    if (action == Cell::FAVORITE_ACTION) return favorite;
    if (action == Cell::MORE_ACTION) return more;
    return false;
}
