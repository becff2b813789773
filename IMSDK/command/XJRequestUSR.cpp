/*
 * Builds a login-coded command from the caller's values alone: seven positional parameters, then
 * three named properties.
 */
#include "IMSDK/command/XJRequestUSR.h"

#include "IMSDK/utilites/XJConst.h"

void XJRequestUSR::createCmd(const std::any& param) {
    const auto login = std::any_cast<TestLogin>(param);
    setCmdCode(static_cast<int16_t>(XJConst::CMD_CODE_USR()));
    // Positional parameters carry no names, so the order of these seven calls is what tells the
    // values apart.
    setParamString(login.account);
    setParamString(login.domain);
    setParamInt(XJConst::PLATFORM_ANDROID());
    setParamString(login.password);
    setParamString(login.word);
    setParamInt(login.firstFlag);
    setParamInt(login.secondFlag);
    setProp_withString(PROP_MacAddr(), login.macAddr);
    setProp_withString(PROP_OpType(), login.opType);
    setProp_withString(PROP_OpData(), login.opData);
}
