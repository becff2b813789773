/*
 * Builds the GUI command for one user.
 */
#include "IMSDK/command/XJRequestGUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGUI::isAvailable() const {
    return !XJCommandText::isEmpty(userID_) &&
           !XJCommandText::isEmpty(valueNames_) &&
           !XJCommandText::isEmpty(flag_) &&
           !XJCommandText::isEmpty(syncID_);
}

void XJRequestGUI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGUI>>(param);
    const XJParamsGUI& p = *params;
    setCmdCode(XJCmdCode::CMD_GUI());
    // The order is fixed: user ID, names of the wanted values, then the flag. Swapping two calls
    // would still compile, since each passes a text.
    setParamString(p.userID());
    setParamString(p.valueNames());
    setParamString(p.flag());
}
