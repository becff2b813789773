/*
 * Declares a group message notice: the params give the group, message and platform, the props the
 * rest.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_GOPM : public ABSResponse {
public:
    /* These names must match the prop names in the command, since transResponse looks the values
       up by them. */
    static std::string SUBJECT() { return "subject"; }
    static std::string OPENDATE() { return "opendate"; }
    /* The value has no field below; its setter is inherited. */
    static std::string ACK() { return "ack"; }
    static std::string ACKPARAM() { return "ackparam"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(platform, setPlatform)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(opendate, setOpendate)
    XJ_TEXT(ackParam, setAckParam)
};
