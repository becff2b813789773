/*
 * Declares the parameters, request and reply for changing a group's picture. The reply type holds
 * just the group ID, so a handler that needs the new picture must keep the parameters.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GUT (410): changes a group's picture.
class XJParamsGUT : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGUT"; }

    bool isAvailable() const override;

    // Both texts must be non-empty to pass isAvailable().
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(pic, setPic)
};

class XJRequestGUT : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGUT"; }
    static std::string PIC() { return "pic"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGUT : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
};
