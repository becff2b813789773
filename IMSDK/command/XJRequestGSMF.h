#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GSMF (411): sets the message-hiding flag of one group.
class XJParamsGSMF : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGSMF"; }

    bool isAvailable() const override;

    XJ_TEXT(data, setData)
};

class XJRequestGSMF : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGSMF"; }
    static std::string DATA() { return "data"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Nothing is in the reply: the group manager fills groupID and hideFlag from the request's parameters.
class XJResponseGSMF : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_FIELD(int64_t, hideFlag, setHideFlag)
};
