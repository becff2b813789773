/*
 * Sends the OLF code without params and keeps the first param of the reply as the count.
 */
#include "IMSDK/command/XJRequestOLF.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsOLF::isAvailable() const {
    return true;
}

void XJRequestOLF::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_OLF());
}

void XJResponseOLF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The count stays text; nothing is parsed here.
    setCount(response.getParam(0));
}
