/*
 * Reads an AV request: the shared head creates the command object, to which the subject and body
 * are then added.
 */
#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"

#include "IMSDK/command/XJAVNoticeHead.h"

void XJResponseNTE_AV_SREQ::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setAVCmd(XJAVNoticeHead::read(response));
    AVCmd()->setSubject(response.getProp(SUBJECT()));
    AVCmd()->setBody(response.getContent());
}
