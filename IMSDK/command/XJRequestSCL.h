#pragma once

#include <any>
#include <string>

#include "IMSDK/network/XJRequest.h"

class XJRequestSCL : public XJRequest {
public:
    static std::string TAG() { return "XJRequestSCL"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
