/*
 * Declares the parameters, request and reply for changing the role of group members. The request
 * side holds role and users as ready-made text, while the reply side holds them parsed, as a bool
 * and a list of IDs.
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

// GSM (409): makes members managers, or ordinary members again.
class XJParamsGSM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGSM"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(bGroupRole, setBGroupRole)
    XJ_TEXT(users, setUsers)
};

class XJRequestGSM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGSM"; }
    // Property name of the user list; it must match USERS() in the reply class.
    static std::string USERS() { return "users"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// The optional list has no value until a successful reply has been read.
class XJResponseGSM : public ABSResponse {
public:
    static std::string USERS() { return "users"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_FIELD(bool, bGroupRole, setBGroupRole)
    XJ_FIELD(std::optional<std::vector<std::string>>, userIDList, setUserIDList)
};
