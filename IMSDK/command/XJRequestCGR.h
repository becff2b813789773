/*
 * Sends one group name and hands back the created group as a shared XJGroup, built anew for each
 * correct reply so earlier holders keep their old object.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// CGR (503): creates a friend group.
class XJParamsCGR : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsCGR"; }

    bool isAvailable() const override;

    XJ_TEXT(groupName, setGroupName)
};

class XJRequestCGR : public XJRequest {
public:
    static std::string TAG() { return "XJRequestCGR"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseCGR : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    // Not replaced on a failed reply; check isCorrect() before using it.
    XJ_FIELD(std::shared_ptr<XJGroup>, friendGroup, setFriendGroup)
};
