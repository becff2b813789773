/*
 * Encodes an invited user's id and name by position and reads such a pair back with an operDate.
 */
#include "IMSDK/command/XJRequestFATB.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFATB::isAvailable() const {
    return !XJCommandText::isEmpty(invitedUserID_) &&
           !XJCommandText::isEmpty(invitedUserName_);
}

void XJRequestFATB::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFATB>>(param);
    const XJParamsFATB& p = *params;
    setCmdCode(XJCmdCode::CMD_FATB());
    setParamString(p.invitedUserID());
    setParamString(p.invitedUserName());
}

void XJResponseFATB::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Kept as received, without the lower-casing that the FAIU reply applies to its user id.
    setInvitedUserID(response.getParam(0));
    setInvitedUserName(response.getParam(1));
    setOperDate(response.getParam(2));
}
