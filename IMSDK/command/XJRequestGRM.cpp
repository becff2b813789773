/*
 * Builds the GRM command from three required texts and keeps the parameter object for params().
 */
#include "IMSDK/command/XJRequestGRM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGRM::isAvailable() const {
    return !XJCommandText::isEmpty(msgID_) &&
           !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(sendDate_);
}

void XJRequestGRM::createCmd(const std::any& param) {
    params_ = std::any_cast<std::shared_ptr<XJParamsGRM>>(param);
    const XJParamsGRM& p = *params_;
    setCmdCode(XJCmdCode::CMD_GRM());
    // Parameters are positional: group ID, message ID, then send date; keep this order.
    setParamString(p.groupID());
    setParamString(p.msgID());
    setParamString(p.sendDate());
}
