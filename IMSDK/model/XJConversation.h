#pragma once

#include <cstdint>
#include <memory>

#include "IMSDK/model/XJRecent.h"

// An entry of the conversation list handed to the screens.
class XJConversation : public XJRecent {
public:
    // An entry standing for the row; picture, unread count and message id are left for the
    // conversation list to fill.
    static std::shared_ptr<XJConversation> initWithRecent(const XJRecent& recent);

    XJ_TEXT(pic, setPic)
    XJ_FIELD(int64_t, unreadCount, setUnreadCount)
    XJ_TEXT(messageID, setMessageID)
};
