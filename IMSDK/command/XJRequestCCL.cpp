/*
 * Builds CCL with a lone newline as parameter, ignoring the argument.
 */
#include "IMSDK/command/XJRequestCCL.h"

#include "IMSDK/utilites/XJCmdCode.h"

void XJRequestCCL::createCmd(const std::any& /*param*/) {
    setCmdCode(XJCmdCode::CMD_CCL());
    setParamString(std::string("\n"));
}
