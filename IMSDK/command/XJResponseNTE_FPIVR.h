/*
 * Declares the notice that an invitation was answered elsewhere by the same user, holding the
 * person, the two groups, the reply status and the reason as separate fields.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "PIVR": the user answered an invitation on another client.
class XJResponseNTE_FPIVR : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }
    // Spelled differently from the matching text in XJResponseNTE_FNIVR, so each class needs its
    // own.
    static std::string INVITEGROUPID() { return "inviteGroupID"; }
    static std::string REPLYSTATUS() { return "replyStatus"; }
    static std::string REASON() { return "reason"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(invitedID, setInvitedID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(inviteGroupID, setInviteGroupID)
    XJ_TEXT(reason, setReason)
    XJ_FIELD(int64_t, replyStatus, setReplyStatus)
};
