/*
 * Builds the invitation command and unpacks its reply: three values travel as positional params
 * and two as named props, and the reply adds an operation date as a fourth param.
 */
#include "IMSDK/command/XJRequestFIU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsFIU::isAvailable() const {
    return !XJCommandText::isEmpty(inviteID_) &&
           !XJCommandText::isEmpty(inviteUserID_) &&
           !XJCommandText::isEmpty(inviteUserName_) &&
           !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(desc_);
}

void XJRequestFIU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFIU>>(param);
    const XJParamsFIU& p = *params;
    setCmdCode(XJCmdCode::CMD_FIU());
    // These calls pass no index, so their order is what tells the values apart.
    setParamString(p.inviteID());
    setParamString(p.inviteUserID());
    setParamString(p.inviteUserName());
    setProp_withString(GROUPID(), p.groupID());
    setProp_withString(DESC(), p.desc());
}

void XJResponseFIU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setInviteID(response.getParam(0));
    // Only this id is lower-cased; the invitation id and the group id are stored as received.
    setInviteUserID(XJCommandText::lowercase(response.getParam(1)));
    setInviteUserName(response.getParam(2));
    setOperDate(response.getParam(3));
    setGroupID(response.getProp(GROUPID()));
    setDesc(response.getProp(DESC()));
}
