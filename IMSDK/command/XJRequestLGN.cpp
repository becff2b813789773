/*
 * Turns a filled set of sign-in parameters into the LGN command: eight positional params first,
 * then named properties for the device, push and SMS values. createCmd() does not call
 * isAvailable(), so that check has to be made beforehand.
 */
#include "IMSDK/command/XJRequestLGN.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// One empty value among these seven makes the result false; the update platform, device, push and
// SMS values may stay empty.
bool XJParamsLGN::isAvailable() const {
    return !XJCommandText::isEmpty(account_) &&
           !XJCommandText::isEmpty(password_) &&
           !XJCommandText::isEmpty(pwdType_) &&
           !XJCommandText::isEmpty(ssid_) &&
           !XJCommandText::isEmpty(platForm_) &&
           !XJCommandText::isEmpty(loginFlag_) &&
           !XJCommandText::isEmpty(clientVer_);
}

void XJRequestLGN::createCmd(const std::any& param) {
    // The any must hold exactly this shared_ptr type; with another type any_cast throws
    // std::bad_any_cast.
    const auto params = std::any_cast<std::shared_ptr<XJParamsLGN>>(param);
    const XJParamsLGN& p = *params;
    setCmdCode(XJCmdCode::CMD_LGN());
    setParamString(p.account());
    setParamString(p.ssid());
    setParamString(p.platForm());
    setParamString(p.password());
    setParamString(p.pwdType());
    setParamString(p.loginFlag());
    setParamString(p.clientVer());
    setParamString(p.updatePlatForm());
    setProp_withString(PROP_MacAddr(), p.macAddr());
    setProp_withString(PROP_OpType(), p.opType());
    setProp_withString(PROP_OpData(), p.opData());
    setProp_withString(PROP_IPushID(), p.iPushID());
    setProp_withString(PROP_IBundleID(), p.iBundleID());
    setProp_withInt(PROP_IDevPush(), p.iDevPush());
    setProp_withString(PROP_UserDevice(), p.userDevice());
    setProp_withString(PROP_SMS_CODE(), p.smsCode());
    setProp_withString(PROP_SMSLGN_CODE(), p.msgCode());
}
