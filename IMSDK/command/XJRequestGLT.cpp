/*
 * Builds the GLT command from its code alone; the parameter is ignored.
 */
#include "IMSDK/command/XJRequestGLT.h"

#include "IMSDK/utilites/XJCmdCode.h"

void XJRequestGLT::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_GLT());
}
