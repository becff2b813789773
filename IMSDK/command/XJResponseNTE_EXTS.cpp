/*
 * Turns an extension notice into a new XJExtend, taking eight values by position and the platform
 * by name.
 */
#include "IMSDK/command/XJResponseNTE_EXTS.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_EXTS::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setExtend(std::make_shared<XJExtend>());
    extend()->setSsid(response.getParam(0));
    extend()->setTargetType(response.getParam(1));
    extend()->setTargetID(response.getParam(2));
    extend()->setTargetDispName(response.getParam(3));
    // The notify type and platform are stored as numbers, while the operation type in the next
    // parameter stays text.
    extend()->setNotifyType(XJCommandText::longValue(response.getParam(4)));
    extend()->setOperaType(response.getParam(5));
    extend()->setSenderID(response.getParam(6));
    extend()->setSenderName(response.getParam(7));
    extend()->setPlatform(XJCommandText::longValue(response.getProp(PLATFORM())));
}
