#include "IMSDK/command/XJRequestOUT.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsOUT::isAvailable() const {
    return true;
}

void XJRequestOUT::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_OUT());
    setParamString(std::string("\n"));
}

void XJResponseOUT::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
