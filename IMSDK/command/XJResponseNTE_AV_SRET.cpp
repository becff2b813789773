/*
 * Reads the answer to an AV request, adding the result to the command that the shared head
 * creates.
 */
#include "IMSDK/command/XJResponseNTE_AV_SRET.h"

#include "IMSDK/command/XJAVNoticeHead.h"
#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_AV_SRET::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setAVCmd(XJAVNoticeHead::read(response));
    // The return code is parameter 7 here, but parameter 4 in XJResponseNTE_AV_PLATFORM_RET.
    AVCmd()->setReturnCode(XJCommandText::intValue(response.getParam(7)));
    AVCmd()->setSubject(response.getProp(SUBJECT()));
    AVCmd()->setReason(response.getProp(REASON()));
    AVCmd()->setBody(response.getContent());
}
