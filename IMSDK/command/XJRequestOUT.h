/*
 * Declares the sign-out command: parameters without fields, a request and a reply.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// OUT (11): signs out.
class XJParamsOUT : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsOUT"; }

    bool isAvailable() const override;
};

// createCmd() ignores its argument, so no XJParamsOUT is needed to build it; besides the code it
// sends one param, a line feed.
class XJRequestOUT : public XJRequest {
public:
    static std::string TAG() { return "XJRequestOUT"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseOUT : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;
};
