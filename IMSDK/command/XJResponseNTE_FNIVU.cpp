/*
 * Copies a received friend invitation into plain fields.
 */
#include "IMSDK/command/XJResponseNTE_FNIVU.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FNIVU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setInvitedID(response.getParam(1));
    // Parameters 2 and 3 describe the inviting user; the id is lower-cased and the name is kept as
    // sent.
    setUserID(XJCommandText::lowercase(response.getParam(2)));
    setUserName(response.getParam(3));
    setOperDate(response.getParam(4));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
    setDesc(response.getProp(DESC()));
}
