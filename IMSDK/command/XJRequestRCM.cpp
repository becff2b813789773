/*
 * Builds the command that fetches one announced message.
 */
#include "IMSDK/command/XJRequestRCM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsRCM::isAvailable() const {
    return !XJCommandText::isEmpty(msgID_) &&
           !XJCommandText::isEmpty(sendDate_) &&
           !XJCommandText::isEmpty(flag_) &&
           !XJCommandText::isEmpty(dataPath_);
}

void XJRequestRCM::createCmd(const std::any& param) {
    // Holding the shared_ptr in the member keeps the parameters alive for params().
    params_ = std::any_cast<std::shared_ptr<XJParamsRCM>>(param);
    const XJParamsRCM& p = *params_;
    setCmdCode(XJCmdCode::CMD_RCM());
    // Position gives these params their meaning: id, flag, then date, which is not the order in
    // which the fields are declared.
    setParamString(p.msgID());
    setParamString(p.flag());
    setParamString(p.sendDate());
    setProp_withString(dataPath(), p.dataPath());
}
