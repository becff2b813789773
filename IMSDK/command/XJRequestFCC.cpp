/*
 * Builds the cancel command from three properties alone, and accepts even an empty parameter
 * object.
 */
#include "IMSDK/command/XJRequestFCC.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFCC::isAvailable() const {
    return true;
}

void XJRequestFCC::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFCC>>(param);
    const XJParamsFCC& p = *params;
    setCmdCode(XJCmdCode::CMD_FCANCEL());
    // fguid() is the key, p.fguid() the value.
    setProp_withString(fguid(), p.fguid());
    setProp_withString(ferror(), p.ferror());
    setProp_withString(ssid(), p.ssid());
}
