/*
 * Copies an invitation sent from another client into plain fields.
 */
#include "IMSDK/command/XJResponseNTE_FPIVU.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FPIVU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setInvitedID(response.getParam(1));
    // The same parameter positions fill userID and userName in XJResponseNTE_FNIVU, so keep the
    // two layouts in step.
    setInviteUserID(XJCommandText::lowercase(response.getParam(2)));
    setInviteUserName(response.getParam(3));
    setOperDate(response.getParam(4));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
    setDesc(response.getProp(DESC()));
}
