/*
 * Declares the parameters, request and reply for changing a group's owner. The request describes
 * the owner by ID, ssid and name, while the reply gives the ID alone.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GUO (407): hands a group to a new owner.
class XJParamsGUO : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGUO"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(owID, setOwID)
    XJ_TEXT(owSSID, setOwSSID)
    XJ_TEXT(owName, setOwName)
};

class XJRequestGUO : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGUO"; }
    // Property keys for the new owner; the command carries them by name, so their order does not
    // matter.
    static std::string OwID() { return "OwID"; }
    static std::string OwSSID() { return "OwSSID"; }
    static std::string OwName() { return "OwName"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGUO : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGUO"; }

    void transResponse(const XJBaseCommand& response) override;

    // Here the owner's ID is ownID, whereas the parameters call it owID.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(ownID, setOwnID)
};
