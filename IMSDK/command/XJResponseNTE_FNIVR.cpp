/*
 * Copies an answer to a friend invitation into plain fields, the people and date by position and
 * the groups, status and reason by name.
 */
#include "IMSDK/command/XJResponseNTE_FNIVR.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FNIVR::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setGid(response.getParam(1));
    // User and group ids are lower-cased, while the gid and the name keep their spelling.
    setInviteUserID(XJCommandText::lowercase(response.getParam(2)));
    setInviteUserName(response.getParam(3));
    setOperDate(response.getParam(4));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
    setInviteGroupID(XJCommandText::lowercase(response.getProp(INVITEGROUPID())));
    setReplyStatus(XJCommandText::longValue(response.getProp(REPLYSTATUS())));
    setReason(response.getProp(REASON()));
}
