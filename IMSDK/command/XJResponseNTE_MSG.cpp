/*
 * Copies a message notice into a new XJNomalMsgNte, five values by position and ten by property
 * name.
 */
#include "IMSDK/command/XJResponseNTE_MSG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_MSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsgNte(std::make_shared<XJNomalMsgNte>());
    // With no group id and name in front, these values sit two places earlier than in the group
    // message notice: the message id is parameter 0 here and 2 there.
    msgNte()->setMsgID(response.getParam(0));
    msgNte()->setSenderID(response.getParam(1));
    msgNte()->setSsid(response.getParam(2));
    msgNte()->setSenderName(response.getParam(3));
    msgNte()->setSenderDate(response.getParam(4));
    msgNte()->setSubject(response.getProp(subject()));
    msgNte()->setMsgFlag(response.getProp(msgFlag()));
    msgNte()->setMsgType(response.getProp(msgType()));
    msgNte()->setSourceMsgID(response.getProp(sourceMsgID()));
    msgNte()->setMsgExtType(response.getProp(msgExtType()));
    msgNte()->setFolderName(response.getProp(folderName()));
    msgNte()->setDataPath(response.getProp(dataPath()));
    msgNte()->setAck(response.getProp(PROP_ack()));
    msgNte()->setAckParam(response.getProp(ackParam()));
    msgNte()->setIsReaded(XJCommandText::boolValue(response.getProp(isReaded())));
}
