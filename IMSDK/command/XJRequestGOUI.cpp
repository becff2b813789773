/*
 * Builds the GOUI command from an organisation type and a flag, sent in that order.
 */
#include "IMSDK/command/XJRequestGOUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The syncid is left out of this check, so it may be empty.
bool XJParamsGOUI::isAvailable() const {
    return !XJCommandText::isEmpty(orgType_) &&
           !XJCommandText::isEmpty(flag_);
}

void XJRequestGOUI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGOUI>>(param);
    const XJParamsGOUI& p = *params;
    setCmdCode(XJCmdCode::CMD_GOUI());
    setParamString(p.orgType());
    setParamString(p.flag());
    setProp_withString(syncid(), p.syncid());
}
