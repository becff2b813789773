/*
 * Sets only the command code, so any argument is accepted, even an empty one.
 */
#include "IMSDK/command/XJRequestGCMSG.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGCMSG::isAvailable() const {
    return true;
}

void XJRequestGCMSG::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_GCMSG());
}
