/*
 * Builds the upload announcement from five named props; isAvailable() accepts the parameters even
 * when fields are empty.
 */
#include "IMSDK/command/XJRequestFUP.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFUP::isAvailable() const {
    return true;
}

void XJRequestFUP::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFUP>>(param);
    const XJParamsFUP& p = *params;
    setCmdCode(XJCmdCode::CMD_FUPLOAD());
    setProp_withString(fname(), p.fname());
    setProp_withString(fguid(), p.fguid());
    setProp_withString(fmd5(), p.fmd5());
    // The size is held as text, so it goes through the string setter.
    setProp_withString(fsize(), p.fsize());
    setProp_withString(ssid(), p.ssid());
}
