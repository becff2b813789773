/*
 * Builds the request for an SMS code from saasName and the mobile number, and reads three params
 * back from the reply.
 */
#include "IMSDK/command/XJRequestLGSC.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsLGSC::isAvailable() const {
    return !XJCommandText::isEmpty(saasName_) &&
           !XJCommandText::isEmpty(mobile_);
}

void XJRequestLGSC::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsLGSC>>(param);
    const XJParamsLGSC& p = *params;
    setCmdCode(XJCmdCode::CMD_LGSC());
    setParamString(p.saasName());
    setParamString(p.mobile());
}

void XJResponseLGSC::transResponse(const XJBaseCommand& response) {
    // After a failed reply all three fields keep the values they had.
    if (!isCorrect()) {
        return;
    }
    setSaasName(response.getParam(0));
    setMobile(response.getParam(1));
    setSmsCode(response.getParam(2));
}
