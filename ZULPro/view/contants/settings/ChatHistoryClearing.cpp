/*
 * Deletes a group's or a user's stored messages and then posts one notification, in this order so
 * that a listener that reloads finds them gone. The notification names no chat, so both kinds of
 * clearing look the same to listeners.
 */
#include "ZULPro/view/contants/settings/ChatHistoryClearing.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UISignal.h"

void ChatHistoryClearing::clearGroup(const std::optional<std::string>& groupID)
{
    XJDataHelper::deleteGroupMsgsByGroupID(groupID);
    oskit::board::Board::postNotification(messageClearNotification());
}

void ChatHistoryClearing::clearUser(const std::optional<std::string>& userID)
{
    // With nobody signed in, toSelf is false and the ordinary deletion runs.
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // The chat with oneself keeps apart the messages one sent to other people.
    const bool toSelf = info && info->userID() == userID;
    XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf(userID, toSelf);
    oskit::board::Board::postNotification(messageClearNotification());
}

std::string ChatHistoryClearing::messageClearNotification()
{
    return oskit::ui::UISignal::makeName("notify", "ChatDetailBoard_iPhone", "MESSAGE_CLEAR");
}
