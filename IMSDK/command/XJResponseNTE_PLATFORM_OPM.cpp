/*
 * Copies two params and three props of a correct response into the notice, and nothing of an
 * incorrect one.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_OPM.h"


void XJResponseNTE_PLATFORM_OPM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsgID(response.getParam(0));
    setPlatform(response.getParam(1));
    setSubject(response.getProp(SUBJECT()));
    setOpendate(response.getProp(OPENDATE()));
    setAck(response.getProp(ACK()));
}
