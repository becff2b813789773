/*
 * Declares the parameters, request and reply for removing users from a group. The reply type has
 * the group's ID and name but no user list, so code that needs the removed users must take them
 * from the request's parameters.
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

// GRU (418): removes users from a group.
class XJParamsGRU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGRU"; }

    // Tests the two texts; an unset or empty user list still passes.
    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_FIELD(std::optional<std::vector<std::shared_ptr<XJUser>>>, users, setUsers)
};

class XJRequestGRU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGRU"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Fields are set on success alone.
class XJResponseGRU : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGRU"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};
