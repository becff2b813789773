/*
 * Builds the GOM command from a parent ID and a flag, sent in that order.
 */
#include "IMSDK/command/XJRequestGOM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The ssid is left out of this check, so it may be empty.
bool XJParamsGOM::isAvailable() const {
    return !XJCommandText::isEmpty(parentID_) &&
           !XJCommandText::isEmpty(flag_);
}

void XJRequestGOM::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGOM>>(param);
    const XJParamsGOM& p = *params;
    setCmdCode(XJCmdCode::CMD_GOM());
    setParamString(p.parentID());
    setParamString(p.flag());
    setProp_withString(ssid(), p.ssid());
}
