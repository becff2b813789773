#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_AV_SREQ::transResponse(const XJBaseCommand& response) {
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
    AVCmd()->setSubject(response.getProp(SUBJECT()));
    AVCmd()->setBody(response.getContent());
}
