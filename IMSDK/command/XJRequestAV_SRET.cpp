/*
 * Encodes the answer to a call with four texts and two integers by position, then reads cmdName,
 * cmdGuid and createDate from a correct reply.
 */
#include "IMSDK/command/XJRequestAV_SRET.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsAV_SRET::isAvailable() const {
    // The integers stay untested: returnCode 0 is a valid answer, rejected, so zero cannot mean
    // missing.
    return !XJCommandText::isEmpty(cmdName_) &&
           !XJCommandText::isEmpty(cmdGuid_) &&
           !XJCommandText::isEmpty(ssid_) &&
           !XJCommandText::isEmpty(receivedID_);
}

void XJRequestAV_SRET::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsAV_SRET>>(param);
    const XJParamsAV_SRET& p = *params;
    setCmdCode(XJCmdCode::CMD_AV_SRET());
    setParamString(p.cmdName());
    setParamString(p.cmdGuid());
    setParamString(p.ssid());
    setParamString(p.receivedID());
    // The two integers follow the four texts, giving returnCode the sixth and last position.
    setParamInt(p.platform());
    setParamInt(p.returnCode());
    setProp_withString(SUBJECT(), p.subject());
    setProp_withString(REASON(), p.reason());
    setProp_withString(CONTENT_TYPE(), XJMessage::CONTENT_TYPE_TEXT());
    setContent(p.body());
}

void XJResponseAV_SRET::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setCmdName(response.getParam(0));
    setCmdGuid(response.getParam(1));
    setCreateDate(response.getParam(2));
}
