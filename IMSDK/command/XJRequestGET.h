/*
 * Declares the exchange for leaving a group, where parameters and response hold the same two
 * texts. createCmd() sends id then name as params, and transResponse() reads them in that order.
 * The id is stored in lower case, the name as received.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GET (402): leaves a group.
class XJParamsGET : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGET"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};

class XJRequestGET : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGET"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGET : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGET"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};
