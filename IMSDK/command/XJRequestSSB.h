#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// SSB (768): subscribes to users' presence.
class XJParamsSSB : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsSSB"; }

    bool isAvailable() const override;

    XJ_TEXT(content, setContent)
};

class XJRequestSSB : public XJRequest {
public:
    static std::string TAG() { return "XJRequestSSB"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseSSB : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;
};
