/*
 * Reads the notice name from the first param and keeps the whole command.
 */
#include "IMSDK/command/XJResponseNTF.h"

std::shared_ptr<XJResponseNTF> XJResponseNTF::initWithResponse(const std::shared_ptr<XJResponse>& response) {
    auto envelope = std::make_shared<XJResponseNTF>();
    envelope->ABSResponse::initWithResponse(*response);
    // The command is shared, not copied, for the later parse by sub-type.
    envelope->setResData(response);
    return envelope;
}

void XJResponseNTF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
}
