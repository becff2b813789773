/*
 * Builds the ACK command from two positional texts, ack first and ackParam second, both required
 * by the availability check.
 */
#include "IMSDK/command/XJRequestACK.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsACK::isAvailable() const {
    return !XJCommandText::isEmpty(ack_) &&
           !XJCommandText::isEmpty(ackParam_);
}

void XJRequestACK::createCmd(const std::any& param) {
    // Throws std::bad_any_cast for any other held type.
    const auto params = std::any_cast<std::shared_ptr<XJParamsACK>>(param);
    const XJParamsACK& p = *params;
    setCmdCode(XJCmdCode::CMD_ACK());
    setParamString(p.ack());
    setParamString(p.ackParam());
}
