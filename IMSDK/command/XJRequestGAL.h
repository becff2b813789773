#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/network/XJRequest.h"

// GAL (264): asks for the company's applications.
class XJParamsGAL : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGAL"; }

    bool isAvailable() const override;
};

class XJRequestGAL : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGAL"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
