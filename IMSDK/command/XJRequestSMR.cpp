/*
 * Builds the read receipt for one message and reads the reply to it.
 */
#include "IMSDK/command/XJRequestSMR.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsSMR::isAvailable() const {
    // Only the id and flag are required; sender, subject, date and type may be empty.
    return !XJCommandText::isEmpty(msgID_) &&
           !XJCommandText::isEmpty(flag_);
}

void XJRequestSMR::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsSMR>>(param);
    const XJParamsSMR& p = *params;
    setCmdCode(XJCmdCode::CMD_SMR());
    setParamString(p.msgID());
    setParamString(p.flag());
    setParamString(p.senderDate());
    setProp_withString(senderID(), p.sender());
    setProp_withString(subject(), p.subject());
    setProp_withString(msgType(), p.msgType());
}

void XJResponseSMR::transResponse(const XJBaseCommand& response) {
    // There is no isCorrect() test before this line on purpose of the failure case: an early
    // return would lose the error code that arrives in this param.
    setMsgID(response.getParam(0));
    setOk(response.getParam(1));
    setLastModify(response.getProp(LastModify()));
}
