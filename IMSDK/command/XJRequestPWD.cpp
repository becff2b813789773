/*
 * Builds the password change and reads its reply: enType is the one positional param, and both
 * passwords go as named properties.
 */
#include "IMSDK/command/XJRequestPWD.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsPWD::isAvailable() const {
    return !XJCommandText::isEmpty(enType_) &&
           !XJCommandText::isEmpty(isNoVerify_) &&
           !XJCommandText::isEmpty(oldPwd_) &&
           !XJCommandText::isEmpty(pwd_);
}

void XJRequestPWD::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsPWD>>(param);
    // Nothing is encrypted here: the passwords are passed on as stored, so they must be encrypted
    // before they are set.
    const XJParamsPWD& p = *params;
    setCmdCode(XJCmdCode::CMD_PWD());
    setParamString(p.enType());
    setProp_withString(OLDPWD(), p.oldPwd());
    setProp_withString(NEWPWD(), p.pwd());
}

void XJResponsePWD::transResponse(const XJBaseCommand& response) {
    // A failed reply leaves enType unchanged.
    if (!isCorrect()) {
        return;
    }
    setEnType(response.getParam(0));
}
