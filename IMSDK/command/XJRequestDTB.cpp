/*
 * Encodes a data command with three positional texts and two properties; the reply is accepted
 * without decoding.
 */
#include "IMSDK/command/XJRequestDTB.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// opType and opData may be absent; they are sent only as properties.
bool XJParamsDTB::isAvailable() const {
    return !XJCommandText::isEmpty(optName_) &&
           !XJCommandText::isEmpty(ssid_) &&
           !XJCommandText::isEmpty(plantForm_) &&
           !XJCommandText::isEmpty(ClientVer_);
}

void XJRequestDTB::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsDTB>>(param);
    // params must be non-null here, as the reference binds without a check.
    const XJParamsDTB& p = *params;
    setCmdCode(XJCmdCode::CMD_DTB());
    setParamString(p.optName());
    setParamString(p.ssid());
    setParamString(p.plantForm());
    setProp_withString(PROP_OpType(), p.opType());
    setProp_withString(PROP_OpData(), p.opData());
}

void XJResponseDTB::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
