/*
 * Reads the name and group of a group notice and keeps the received command beside them.
 */
#include "IMSDK/command/XJResponseNTG.h"

#include "IMSDK/command/XJCommandText.h"

std::shared_ptr<XJResponseNTG> XJResponseNTG::initWithResponse(const std::shared_ptr<XJResponse>& response) {
    auto envelope = std::make_shared<XJResponseNTG>();
    // The qualified call reaches the base overload, which this static method of the same name
    // hides.
    envelope->ABSResponse::initWithResponse(*response);
    envelope->setResData(response);
    return envelope;
}

void XJResponseNTG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
}
