/*
 * Asks for a message code with saasName and the mobile number, then takes the code from the first
 * param of the reply.
 */
#include "IMSDK/command/XJRequestMLGN.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamMLGN::isAvailable() const {
    // No field is required, so empty values pass too.
    return true;
}

void XJRequestMLGN::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamMLGN>>(param);
    const XJParamMLGN& p = *params;
    setCmdCode(XJCmdCode::CMD_MLGN());
    setParamString(p.saasName());
    setParamString(p.mobileNumber());
}

void XJResponseMLGN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsgCode(response.getParam(0));
}
