/*
 * Builds a command that consists of its code alone; the argument is ignored.
 */
#include "IMSDK/command/XJRequestGAL.h"

#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGAL::isAvailable() const {
    return true;
}

void XJRequestGAL::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_GAL());
}
