/*
 * Declares the incoming invitation. Its counterpart XJResponseNTE_FPIVU has the same layout but
 * stores the person as inviteUserID and inviteUserName instead of userID and userName.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NIVU": another user invites the user to be friends.
class XJResponseNTE_FNIVU : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }
    static std::string DESC() { return "desc"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(invitedID, setInvitedID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(desc, setDesc)
};
