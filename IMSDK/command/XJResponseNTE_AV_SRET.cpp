#include "IMSDK/command/XJResponseNTE_AV_SRET.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_AV_SRET::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setAVCmd(std::make_shared<XJAVCmd>());
    AVCmd()->setCmdName(response.getParam(0));
    AVCmd()->setCmdGuid(response.getParam(1));
    AVCmd()->setSsid(response.getParam(2));
    AVCmd()->setSendID(XJCommandText::lowercase(response.getParam(3)));
    AVCmd()->setSendName(response.getParam(4));
    AVCmd()->setPlatform(XJCommandText::intValue(response.getParam(5)));
    AVCmd()->setOperDate(response.getParam(6));
    AVCmd()->setReturnCode(XJCommandText::intValue(response.getParam(7)));
    AVCmd()->setSubject(response.getProp(SUBJECT()));
    AVCmd()->setReason(response.getProp(REASON()));
    AVCmd()->setBody(response.getContent());
}
