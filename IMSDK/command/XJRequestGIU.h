/*
 * Declares the exchange for adding users to a group. XJParamsGIU needs an id, a name and at least
 * one user; XJRequestGIU sends the first two as params and hands the users to XJCmdUtil.
 * XJResponseGIU returns only the id and name, so the added users have to be taken from the
 * parameters.
 */
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GIU (417): adds users to a group.
class XJParamsGIU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGIU"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_FIELD(std::optional<std::vector<std::shared_ptr<XJUser>>>, userList, setUserList)
};

class XJRequestGIU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGIU"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGIU : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGIU"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};
