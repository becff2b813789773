/*
 * Packs one block of bytes as content, with its fguid, fpointer, fbytes and ssid as properties.
 */
#include "IMSDK/command/XJRequestFDD.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFDD::isAvailable() const {
    return !XJCommandText::isEmpty(data_);
}

void XJRequestFDD::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFDD>>(param);
    const XJParamsFDD& p = *params;
    setCmdCode(XJCmdCode::CMD_FDATA());
    setProp_withString(fguid(), p.fguid());
    // Written as an unsigned decimal: 4096 gives "4096", while -1 would give
    // "18446744073709551615".
    setProp_withString(fpointer(), std::to_string(static_cast<uint64_t>(p.fpointer())));
    setProp_withInt(fbytes(), p.fbytes());
    setProp_withString(ssid(), p.ssid());
    setContentData(p.data());
}
