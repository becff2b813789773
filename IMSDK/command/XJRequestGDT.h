/*
 * Declares the deletion exchange: the parameters must carry both the id and the name of the group,
 * the request sends them as params in that order, and the response returns the id alone.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GDT (404): deletes a group.
class XJParamsGDT : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGDT"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};

class XJRequestGDT : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGDT"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGDT : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGDT"; }

    void transResponse(const XJBaseCommand& response) override;

    // Lower-cased by transResponse(), so it can differ from the id that was sent.
    XJ_TEXT(groupID, setGroupID)
};
