/*
 * Declares a notice that identifies a message by session, sender and group, with the ids split
 * between params and props.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_UDM : public ABSResponse {
public:
    /* The four prop names mix cases, such as "fguid" and "msgID"; keep them as the command spells
       them. */
    static std::string FGUID() { return "fguid"; }
    static std::string MSGID() { return "msgID"; }
    static std::string GROUPID() { return "groupID"; }
    static std::string PLATFORM() { return "platform"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(senderID, setSenderID)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(platform, setPlatform)
};
