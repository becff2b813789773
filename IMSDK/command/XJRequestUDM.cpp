/*
 * Carries a message recall both ways: the parameters become named properties of a command, and the
 * first two positional parameters of a successful reply become its status and operation date.
 * createCmd does not run the completeness check itself, so a caller that needs all five values
 * calls isAvailable first.
 */
#include "IMSDK/command/XJRequestUDM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsUDM::isAvailable() const {
    return !XJCommandText::isEmpty(fguid_) &&
           !XJCommandText::isEmpty(msgID_) &&
           !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(datapath_) &&
           !XJCommandText::isEmpty(senddate_);
}

void XJRequestUDM::createCmd(const std::any& param) {
    // any_cast needs the exact type held: a plain XJParamsUDM in the std::any throws
    // std::bad_any_cast.
    const auto params = std::any_cast<std::shared_ptr<XJParamsUDM>>(param);
    const XJParamsUDM& p = *params;
    setCmdCode(XJCmdCode::CMD_UDM());
    if (!XJCommandText::isEmpty(p.fguid())) {
        setProp_withString(FGUID(), p.fguid());
    }
    if (!XJCommandText::isEmpty(p.groupID())) {
        setProp_withString(GROUPID(), p.groupID());
    }
    if (!XJCommandText::isEmpty(p.datapath())) {
        setProp_withString(DATAPATH(), p.datapath());
    }
    // Unlike the three properties above, msgID and senddate are set even when they are empty.
    setProp_withString(MSGID(), p.msgID());
    setProp_withString(SENDDATE(), p.senddate());
}

void XJResponseUDM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setStatus(response.getParam(0));
    setOperDate(response.getParam(1));
}
