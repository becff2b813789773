/*
 * Builds the command that starts a download's data, sending three texts and one integer offset as
 * named props.
 */
#include "IMSDK/command/XJRequestFST.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFST::isAvailable() const {
    return true;
}

void XJRequestFST::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFST>>(param);
    const XJParamsFST& p = *params;
    setCmdCode(XJCmdCode::CMD_FSTART());
    setProp_withString(fguid(), p.fguid());
    setProp_withString(sfguid(), p.sfguid());
    // The key is fpoint, but the field is fpointer.
    setProp_withInt(fpoint(), p.fpointer());
    setProp_withString(ssid(), p.ssid());
}
