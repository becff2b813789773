#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_AV_MEETING::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMeetCmd(std::make_shared<XJAVCmd>());
    meetCmd()->setCmdName(response.getParam(0));
    meetCmd()->setCmdGuid(response.getParam(1));
    meetCmd()->setSsid(response.getParam(2));
    meetCmd()->setSendID(XJCommandText::lowercase(response.getParam(3)));
    meetCmd()->setSendName(response.getParam(4));
    meetCmd()->setPlatform(XJCommandText::intValue(response.getParam(5)));
    meetCmd()->setOperDate(response.getParam(6));
    meetCmd()->setSubject(response.getProp(SUBJECT()));
    meetCmd()->setExtData(response.getProp(EXTDATA()));
    meetCmd()->setReceivedID(response.getProp(RECEIVEUSERS()));
    meetCmd()->setBody(response.getContent());
}
