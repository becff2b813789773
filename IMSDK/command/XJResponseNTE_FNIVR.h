/*
 * Declares the notice of an invited user's answer, with separate fields for the two group ids it
 * names, the reply status and the reason.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NIVR": an invited user answered; replyStatus 0 agreed, anything else refused.
class XJResponseNTE_FNIVR : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }
    // This text is all lower case and has a "d" after "invite", whereas XJResponseNTE_FPIVR uses
    // "inviteGroupID"; the two are not interchangeable.
    static std::string INVITEGROUPID() { return "invitedgroupid"; }
    static std::string REPLYSTATUS() { return "replyStatus"; }
    static std::string REASON() { return "reason"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(gid, setGid)
    XJ_TEXT(inviteUserID, setInviteUserID)
    XJ_TEXT(inviteUserName, setInviteUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(inviteGroupID, setInviteGroupID)
    XJ_TEXT(reason, setReason)
    XJ_FIELD(int64_t, replyStatus, setReplyStatus)
};
