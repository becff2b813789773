/*
 * Handles the answer to a friend invitation. The status is text on the way out and a 64-bit
 * integer on the way back, and request and response each declare the property keys they use, so a
 * key shared by both is spelled out twice.
 */
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// FAIU (508): agrees to or refuses a friend invitation.
class XJParamsFAIU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFAIU"; }

    bool isAvailable() const override;

    // All seven fields, from here to reason, must be non-empty for isAvailable().
    XJ_TEXT(inviteID, setInviteID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(invitedGroupID, setInvitedGroupID)
    XJ_TEXT(replyStatus, setReplyStatus)
    XJ_TEXT(reason, setReason)
};

class XJRequestFAIU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFAIU"; }
    static std::string GROUPID() { return "groupID"; }
    static std::string INVITEDGROUPID() { return "invitedGroupID"; }
    static std::string REPLYSTATUS() { return "replyStatus"; }
    static std::string REASON() { return "reason"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseFAIU : public ABSResponse {
public:
    // Same spelling as in XJRequestFAIU; groupID has no counterpart here, as the response does not
    // read it.
    static std::string INVITEDGROUPID() { return "invitedGroupID"; }
    static std::string REPLYSTATUS() { return "replyStatus"; }
    static std::string REASON() { return "reason"; }

    void transResponse(const XJBaseCommand& response) override;

    // transResponse() replaces these values only when the reply is correct.
    XJ_TEXT(inviteID, setInviteID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(invitedGroupID, setInvitedGroupID)
    XJ_FIELD(int64_t, replyStatus, setReplyStatus)
    XJ_TEXT(reason, setReason)
};
