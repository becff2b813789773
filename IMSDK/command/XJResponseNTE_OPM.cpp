/*
 * Reads a message id and its receiver by position, then subject, open date and ack by property;
 * the receiver id is lower-cased.
 */
#include "IMSDK/command/XJResponseNTE_OPM.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_OPM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsgID(response.getParam(0));
    setRecvID(XJCommandText::lowercase(response.getParam(1)));
    setRecvSsid(response.getParam(2));
    setRecvName(response.getParam(3));
    setSubject(response.getProp(SUBJECT()));
    setOpenDate(response.getProp(OPENDATE()));
    setAck(response.getProp(ACK()));
}
