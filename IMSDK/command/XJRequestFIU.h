/*
 * Declares the three parts of the invitation exchange. XJParamsFIU holds the texts and can check
 * them, XJRequestFIU turns them into a command, and XJResponseFIU takes the reply apart into its
 * own fields. The request and the response each keep their own copy of the two prop names.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// FIU (507): invites a user to be friends.
class XJParamsFIU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFIU"; }

    bool isAvailable() const override;

    XJ_TEXT(inviteID, setInviteID)
    XJ_TEXT(inviteUserID, setInviteUserID)
    XJ_TEXT(inviteUserName, setInviteUserName)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(desc, setDesc)
};

class XJRequestFIU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFIU"; }
    static std::string GROUPID() { return "groupID"; }
    static std::string DESC() { return "desc"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseFIU : public ABSResponse {
public:
    // The request defines the same two keys; a rename on one side leaves the other using the old
    // name.
    static std::string GROUPID() { return "groupID"; }
    static std::string DESC() { return "desc"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(inviteID, setInviteID)
    XJ_TEXT(inviteUserID, setInviteUserID)
    XJ_TEXT(inviteUserName, setInviteUserName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(desc, setDesc)
};
