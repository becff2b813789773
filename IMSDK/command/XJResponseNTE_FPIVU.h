/*
 * Declares the echo of an invitation the user sent elsewhere; the person's id and name and the
 * date come by position, the group and description by property name.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "PIVU": the user sent a friend invitation from another client.
class XJResponseNTE_FPIVU : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }
    static std::string DESC() { return "desc"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(invitedID, setInvitedID)
    XJ_TEXT(inviteUserID, setInviteUserID)
    XJ_TEXT(inviteUserName, setInviteUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(desc, setDesc)
};
