/*
 * Declares the parameters, request and reply for taking friends out of a group. User ids go out as
 * one string and come back as an optional list.
 */
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// RMU (502): removes friends from a friend group.
class XJParamsRMU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsRMU"; }

    bool isAvailable() const override;

    XJ_TEXT(userIDs, setUserIDs)
    XJ_TEXT(groupID, setGroupID)
};

class XJRequestRMU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestRMU"; }
    // XJResponseRMU looks up its group id under its own copy of this name; keep the two in step.
    static std::string GROUPID() { return "groupID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseRMU : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }

    void transResponse(const XJBaseCommand& response) override;

    // Empty until a correct reply is read, which differs from a list with no ids.
    XJ_FIELD(std::optional<std::vector<std::string>>, userIDList, setUserIDList)
    XJ_TEXT(groupID, setGroupID)
};
