/*
 * Declares the three parts of a group rename: the checked parameters, the request built from them
 * and the parsed reply. Group ID and name hold the same positions, 0 and 1, in command and reply.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GMF (403): renames a group.
class XJParamsGMF : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGMF"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(nName, setNName)
};

class XJRequestGMF : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGMF"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Both fields are filled together, and just when the reply reports success.
class XJResponseGMF : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGMF"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(nName, setNName)
};
