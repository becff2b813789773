/*
 * Fills a meeting command in two steps: XJAVNoticeHead reads the shared head, then the subject,
 * extra data, receivers and body are added to the same object.
 */
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"

#include "IMSDK/command/XJAVNoticeHead.h"

void XJResponseNTE_AV_MEETING::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMeetCmd(XJAVNoticeHead::read(response));
    meetCmd()->setSubject(response.getProp(SUBJECT()));
    meetCmd()->setExtData(response.getProp(EXTDATA()));
    meetCmd()->setReceivedID(response.getProp(RECEIVEUSERS()));
    meetCmd()->setBody(response.getContent());
}
