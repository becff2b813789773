#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// FATB (509): names an invited user; the client never sends it.
class XJParamsFATB : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFATB"; }

    bool isAvailable() const override;

    XJ_TEXT(invitedUserID, setInvitedUserID)
    XJ_TEXT(invitedUserName, setInvitedUserName)
};

class XJRequestFATB : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFATB"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseFATB : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(invitedUserID, setInvitedUserID)
    XJ_TEXT(invitedUserName, setInvitedUserName)
    XJ_TEXT(operDate, setOperDate)
};
