/*
 * Builds a file query from two properties, fguid and ssid.
 */
#include "IMSDK/command/XJRequestFGT.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFGT::isAvailable() const {
    // Both texts are optional to this check, so no input is refused.
    return true;
}

void XJRequestFGT::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFGT>>(param);
    const XJParamsFGT& p = *params;
    setCmdCode(XJCmdCode::CMD_FGET());
    setProp_withString(fguid(), p.fguid());
    setProp_withString(ssid(), p.ssid());
}
