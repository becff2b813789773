/*
 * Copies a group message notice into a new XJGroupMsgNte: parameters 0 to 6 name the group,
 * message and sender, and named properties carry the rest.
 */
#include "IMSDK/command/XJResponseNTE_GMSG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The object must exist before the setters below, which write through msgNte(); it replaces
    // the one of an earlier notice.
    setMsgNte(std::make_shared<XJGroupMsgNte>());
    msgNte()->setGroupID(XJCommandText::lowercase(response.getParam(0)));
    msgNte()->setGroupName(response.getParam(1));
    msgNte()->setMsgID(response.getParam(2));
    msgNte()->setSenderID(response.getParam(3));
    msgNte()->setSsid(response.getParam(4));
    msgNte()->setSenderName(response.getParam(5));
    msgNte()->setSenderDate(response.getParam(6));
    msgNte()->setSubject(response.getProp(subject()));
    msgNte()->setDataPath(response.getProp(dataPath()));
    msgNte()->setAck(response.getProp(PROP_ack()));
    msgNte()->setAckParam(response.getProp(ackParam()));
    msgNte()->setIsReaded(XJCommandText::boolValue(response.getProp(isReaded())));
}
