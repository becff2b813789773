/*
 * Builds the command that ends a friendship and reads back the user and the date, leaving the
 * response fields untouched when isCorrect() is false.
 */
#include "IMSDK/command/XJRequestFRMU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFRMU::isAvailable() const {
    // groupID is optional: it is not checked here, yet createCmd() still passes it on as a prop.
    return !XJCommandText::isEmpty(invitedUserID_) &&
           !XJCommandText::isEmpty(invitedUserName_);
}

void XJRequestFRMU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFRMU>>(param);
    const XJParamsFRMU& p = *params;
    setCmdCode(XJCmdCode::CMD_FRMU());
    setParamString(p.invitedUserID());
    setParamString(p.invitedUserName());
    setProp_withString(GROUPID(), p.groupID());
}

void XJResponseFRMU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setInvitedUserID(response.getParam(0));
    setInvitedUserName(response.getParam(1));
    setOperDate(response.getParam(2));
}
