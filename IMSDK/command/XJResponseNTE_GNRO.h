/*
 * Holds a role change in one group; the single bGroupRole applies to all the users listed.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NRO": members made managers or ordinary members again.
class XJResponseNTE_GNRO : public ABSResponse {
public:
    static std::string USERS() { return "Users"; }

    // Fills userArray from the property named by USERS, and the other fields by position.
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_FIELD(bool, bGroupRole, setBGroupRole)
    XJ_TEXT(operaDate, setOperaDate)
    XJ_FIELD(std::optional<std::vector<std::string>>, userArray, setUserArray)
};
