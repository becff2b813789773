/*
 * Builds the transfer-complete command from four texts sent as named props, with no positional
 * params and no field required.
 */
#include "IMSDK/command/XJRequestFOK.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFOK::isAvailable() const {
    return true;
}

void XJRequestFOK::createCmd(const std::any& param) {
    // The any must hold exactly this shared_ptr type, otherwise the cast throws std::bad_any_cast.
    const auto params = std::any_cast<std::shared_ptr<XJParamsFOK>>(param);
    const XJParamsFOK& p = *params;
    setCmdCode(XJCmdCode::CMD_FOK());
    setProp_withString(fguid(), p.fguid());
    setProp_withString(sfguid(), p.sfguid());
    setProp_withString(ferror(), p.ferror());
    setProp_withString(ssid(), p.ssid());
}
