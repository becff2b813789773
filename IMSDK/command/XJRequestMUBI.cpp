#include "IMSDK/command/XJRequestMUBI.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsMUBI::isAvailable() const {
    return true;
}

void XJRequestMUBI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsMUBI>>(param);
    const XJParamsMUBI& p = *params;
    setCmdCode(XJCmdCode::CMD_MUBI());
    setParamInt(p.badge());
}

void XJResponseMUBI::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
