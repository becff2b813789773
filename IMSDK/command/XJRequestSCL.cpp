/*
 * Sends the SCL code alone; the argument is not read.
 */
#include "IMSDK/command/XJRequestSCL.h"

#include "IMSDK/utilites/XJCmdCode.h"

void XJRequestSCL::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_SCL());
}
