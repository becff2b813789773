/*
 * Builds an AV command from the answer of a platform, with five values by position and the rest by
 * name.
 */
#include "IMSDK/command/XJResponseNTE_AV_PLATFORM_RET.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_AV_PLATFORM_RET::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Created here and not by XJAVNoticeHead, because this notice has its own parameter order,
    // with the command name first.
    setAVCmd(std::make_shared<XJAVCmd>());
    AVCmd()->setCmdName(response.getParam(0));
    AVCmd()->setCmdGuid(response.getParam(1));
    AVCmd()->setPlatform(XJCommandText::intValue(response.getParam(2)));
    AVCmd()->setOperDate(response.getParam(3));
    AVCmd()->setReturnCode(XJCommandText::intValue(response.getParam(4)));
    AVCmd()->setSubject(response.getProp(SUBJECT()));
    AVCmd()->setReason(response.getProp(REASON()));
    AVCmd()->setBody(response.getContent());
}
