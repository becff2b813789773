/*
 * Sends changed user details: the user id as a param and the details as the content.
 */
#include "IMSDK/command/XJRequestSUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsSUI::isAvailable() const {
    // Both are required, so a change without details does not pass.
    return !XJCommandText::isEmpty(userID_) &&
           !XJCommandText::isEmpty(infos_);
}

void XJRequestSUI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsSUI>>(param);
    const XJParamsSUI& p = *params;
    setCmdCode(XJCmdCode::CMD_SUI());
    setParamString(p.userID());
    setContent(p.infos());
}
