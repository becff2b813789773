/*
 * Confirms a QR login by sending guid, sassName and password as positional params in that order.
 */
#include "IMSDK/command/XJRequestSLGN.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsSLGN::isAvailable() const {
    // No field is checked, so empty values pass too.
    return true;
}

void XJRequestSLGN::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsSLGN>>(param);
    const XJParamsSLGN& p = *params;
    setCmdCode(XJCmdCode::CMD_SLGN());
    setParamString(p.guid());
    setParamString(p.sassName());
    setParamString(p.password());
}
