#include "IMSDK/command/XJRequestSSB.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsSSB::isAvailable() const {
    return true;
}

void XJRequestSSB::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsSSB>>(param);
    const XJParamsSSB& p = *params;
    setCmdCode(XJCmdCode::CMD_SSB());
    setContent(p.content());
}

void XJResponseSSB::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
