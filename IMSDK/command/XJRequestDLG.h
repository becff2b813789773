/*
 * Removes a group with a single id as parameter; the response keeps the id named in the reply, so
 * its reader needs no link to the request.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// DLG (505): deletes a friend group.
class XJParamsDLG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsDLG"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
};

class XJRequestDLG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestDLG"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseDLG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    // Unchanged when the reply is not correct.
    XJ_TEXT(groupID, setGroupID)
};
