#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// ACK (604): acknowledges a fetched message or a notice.
class XJParamsACK : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsACK"; }

    bool isAvailable() const override;

    XJ_TEXT(ack, setAck)
    XJ_TEXT(ackParam, setAckParam)
};

class XJRequestACK : public XJRequest {
public:
    static std::string TAG() { return "XJRequestACK"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
