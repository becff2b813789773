/*
 * Builds the GSMF command, whose whole payload is one required text sent as the "data" property.
 */
#include "IMSDK/command/XJRequestGSMF.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The text is tested for presence, not for its format, so the caller must prepare it correctly.
bool XJParamsGSMF::isAvailable() const {
    return !XJCommandText::isEmpty(data_);
}

void XJRequestGSMF::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGSMF>>(param);
    const XJParamsGSMF& p = *params;
    setCmdCode(XJCmdCode::CMD_GSMF());
    setProp_withString(DATA(), p.data());
}

void XJResponseGSMF::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
