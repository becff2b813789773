/*
 * Encodes the answer to a friend invitation and decodes the reply. The invitation and user go by
 * position and the status and reason by key in both directions, while the reply adds an operDate.
 */
#include "IMSDK/command/XJRequestFAIU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// Every text is required, reason included, so even an acceptance needs one.
bool XJParamsFAIU::isAvailable() const {
    return !XJCommandText::isEmpty(inviteID_) &&
           !XJCommandText::isEmpty(userID_) &&
           !XJCommandText::isEmpty(userName_) &&
           !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(invitedGroupID_) &&
           !XJCommandText::isEmpty(replyStatus_) &&
           !XJCommandText::isEmpty(reason_);
}

void XJRequestFAIU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsFAIU>>(param);
    const XJParamsFAIU& p = *params;
    setCmdCode(XJCmdCode::CMD_FAIU());
    setParamString(p.inviteID());
    setParamString(p.userID());
    setParamString(p.userName());
    setProp_withString(GROUPID(), p.groupID());
    setProp_withString(INVITEDGROUPID(), p.invitedGroupID());
    setProp_withString(REPLYSTATUS(), p.replyStatus());
    setProp_withString(REASON(), p.reason());
}

void XJResponseFAIU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setInviteID(response.getParam(0));
    // Lower-cased, while the other ids of the reply are kept as received.
    setUserID(XJCommandText::lowercase(response.getParam(1)));
    setUserName(response.getParam(2));
    setOperDate(response.getParam(3));
    setInvitedGroupID(response.getProp(INVITEDGROUPID()));
    // Read as a number: "2" gives 2, and a missing property gives 0, the same as "0".
    setReplyStatus(XJCommandText::longValue(response.getProp(REPLYSTATUS())));
    setReason(response.getProp(REASON()));
}
