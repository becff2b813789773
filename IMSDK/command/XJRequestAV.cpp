/*
 * Builds the AV command with no positional parameters: user, ssid and platform go as named
 * properties and the body as content.
 */
#include "IMSDK/command/XJRequestAV.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The body is left out of the check, so a command without content still counts as available.
bool XJParamsAV::isAvailable() const {
    return !XJCommandText::isEmpty(user_) &&
           !XJCommandText::isEmpty(ssid_) &&
           !XJCommandText::isEmpty(platform_);
}

void XJRequestAV::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsAV>>(param);
    const XJParamsAV& p = *params;
    setCmdCode(XJCmdCode::CMD_AV());
    setProp_withString(USER(), p.user());
    setProp_withString(SSID(), p.ssid());
    setProp_withString(PLATFORM(), p.platform());
    setContent(p.body());
}

void XJResponseAV::transResponse(const XJBaseCommand& /*response*/) {
    // The reply carries nothing that the client reads.
}
