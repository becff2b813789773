/*
 * Builds the read receipt for a group message and reads its acknowledgement. Group, message and
 * flag are positional and required; sender and subject are properties and may be empty.
 */
#include "IMSDK/command/XJRequestGSR.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGSR::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(msgID_) &&
           !XJCommandText::isEmpty(flag_);
}

void XJRequestGSR::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGSR>>(param);
    const XJParamsGSR& p = *params;
    setCmdCode(XJCmdCode::CMD_GSR());
    setParamString(p.groupID());
    setParamString(p.msgID());
    setParamString(p.flag());
    setProp_withString(SenderID(), p.senderID());
    setProp_withString(Subject(), p.subject());
}

// A failed reply leaves all four fields untouched.
void XJResponseGSR::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setMsgID(response.getParam(1));
    setOk(response.getParam(2));
    // This value comes from a named property, so it does not depend on the parameter order above.
    setLastModify(response.getProp(LastModify()));
}
