/*
 * Declares the parameters, request and reply for a member's nickname in a group. Group ID, member
 * ID and nickname sit at positions 0, 1 and 2 both ways, so a change of order must be made on both
 * sides.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GSMN (456): sets a member's nickname in a group.
class XJParamsGSMN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGSMN"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(memberID, setMemberID)
    XJ_TEXT(nickName, setNickName)
};

class XJRequestGSMN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGSMN"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// The fields are filled on success alone.
class XJResponseGSMN : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(memberID, setMemberID)
    XJ_TEXT(nickName, setNickName)
};
