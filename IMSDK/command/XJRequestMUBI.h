#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// MUBI (904): reports the app's badge number.
class XJParamsMUBI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsMUBI"; }

    bool isAvailable() const override;

    XJ_FIELD(int64_t, badge, setBadge)
};

class XJRequestMUBI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestMUBI"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseMUBI : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;
};
