#pragma once

#include <any>
#include <string>

#include "IMSDK/network/XJRequest.h"

// A request the protocol defines and the client never sends: one param "0" and no code of its own.
class XJRequestLSV : public XJRequest {
public:
    static std::string TAG() { return "XJRequestLSV"; }

    void createCmd(const std::any& param) override;
};
