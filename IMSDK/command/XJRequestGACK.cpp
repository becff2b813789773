/*
 * Builds a group acknowledgement whose three required texts travel as positional params, without
 * props.
 */
#include "IMSDK/command/XJRequestGACK.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGACK::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(ack_) &&
           !XJCommandText::isEmpty(ackParam_);
}

void XJRequestGACK::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGACK>>(param);
    const XJParamsGACK& p = *params;
    setCmdCode(XJCmdCode::CMD_GACK());
    // Order matters here: group id first, then ack, then ackParam, since params carry no names.
    setParamString(p.groupID());
    setParamString(p.ack());
    setParamString(p.ackParam());
}
