#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GACK (449): acknowledges a fetched group message.
class XJParamsGACK : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGACK"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(ack, setAck)
    XJ_TEXT(ackParam, setAckParam)
};

class XJRequestGACK : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGACK"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
