/*
 * Removes one favourite by its collectID and reads an error code from a correct reply.
 */
#include "IMSDK/command/XJRequestRCMSG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsRCMSG::isAvailable() const {
    return !XJCommandText::isEmpty(collectID_);
}

void XJRequestRCMSG::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsRCMSG>>(param);
    const XJParamsRCMSG& p = *params;
    setCmdCode(XJCmdCode::CMD_RCMSG());
    setParamString(p.collectID());
}

void XJResponseRCMSG::transResponse(const XJBaseCommand& response) {
    // The early return leaves errCode as it was, so a failed reply does not fill it.
    if (!isCorrect()) {
        return;
    }
    setErrCode(response.getParam(0));
}
