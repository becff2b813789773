/*
 * Declares parameters, request and response for removing a friend. The caller fills XJParamsFRMU,
 * createCmd() spreads it over two params and one prop, and transResponse() fills XJResponseFRMU
 * from three params. The group id goes out but has no field in the response.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// FRMU (510): ends a friendship made by invitation.
class XJParamsFRMU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFRMU"; }

    bool isAvailable() const override;

    XJ_TEXT(invitedUserID, setInvitedUserID)
    XJ_TEXT(invitedUserName, setInvitedUserName)
    XJ_TEXT(groupID, setGroupID)
};

class XJRequestFRMU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFRMU"; }
    // The user id and name need no key, since they are sent as params.
    static std::string GROUPID() { return "groupID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseFRMU : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(invitedUserID, setInvitedUserID)
    XJ_TEXT(invitedUserName, setInvitedUserName)
    XJ_TEXT(operDate, setOperDate)
};
