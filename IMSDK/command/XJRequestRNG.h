/*
 * Declares the parameters, request and reply for renaming a friend group; parameters and reply
 * carry the same two fields.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// RNG (504): renames a friend group.
class XJParamsRNG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsRNG"; }

    bool isAvailable() const override;

    // Both fields are required, so a group cannot pass isAvailable() with an empty name.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};

class XJRequestRNG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestRNG"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseRNG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    // Set only from a correct reply; after a failure they keep their earlier values.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};
