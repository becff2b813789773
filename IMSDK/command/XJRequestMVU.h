/*
 * Declares the parameters, request and reply for a move between friend groups. The parameters hold
 * the user ids as one string, while the reply holds them as an optional list.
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

// MVU (506): moves friends to another friend group.
class XJParamsMVU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsMVU"; }

    bool isAvailable() const override;

    XJ_TEXT(userIDs, setUserIDs)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(theNewGroupID, setTheNewGroupID)
};

class XJRequestMVU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestMVU"; }
    // Request and reply each define their own copy of the two property names, so a new name has to
    // be entered in both classes.
    static std::string GROUPID() { return "oldGroupID"; }
    static std::string NEWGROUPID() { return "newGroupID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseMVU : public ABSResponse {
public:
    static std::string GROUPID() { return "oldGroupID"; }
    static std::string THENEWGROUPID() { return "newGroupID"; }

    void transResponse(const XJBaseCommand& response) override;

    // Starts without a value, and a failed reply does not set it, so test it before reading.
    XJ_FIELD(std::optional<std::vector<std::string>>, userIDList, setUserIDList)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(theNewGroupID, setTheNewGroupID)
};
