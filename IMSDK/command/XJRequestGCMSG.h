#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/network/XJRequest.h"

// GCMSG (611): fetches the favourites list.
class XJParamsGCMSG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGCMSG"; }

    bool isAvailable() const override;
};

class XJRequestGCMSG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGCMSG"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
