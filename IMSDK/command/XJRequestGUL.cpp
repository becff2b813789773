/*
 * Builds the friend list command, with the flag as its positional parameter and the sync ID as a
 * property; both must be non-empty.
 */
#include "IMSDK/command/XJRequestGUL.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGUL::isAvailable() const {
    return !XJCommandText::isEmpty(nFlag_) &&
           !XJCommandText::isEmpty(SyncID_);
}

void XJRequestGUL::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGUL>>(param);
    const XJParamsGUL& p = *params;
    setCmdCode(XJCmdCode::CMD_GUL());
    setParamString(p.nFlag());
    setProp_withString(SYNCID(), p.SyncID());
}
