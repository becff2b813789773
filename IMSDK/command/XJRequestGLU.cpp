/*
 * Checks that a group ID is present, then builds the GLU command with that ID as its single
 * positional parameter.
 */
#include "IMSDK/command/XJRequestGLU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGLU::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGLU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGLU>>(param);
    const XJParamsGLU& p = *params;
    setCmdCode(XJCmdCode::CMD_GLU());
    setParamString(p.groupID());
}
