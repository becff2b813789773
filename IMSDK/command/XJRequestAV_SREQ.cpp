/*
 * Encodes a one-to-one call command with four required positional texts, and decodes the reply's
 * three parameters when it is correct.
 */
#include "IMSDK/command/XJRequestAV_SREQ.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/utilites/XJCmdCode.h"

// Subject and body may be empty; the four texts tested here are the positional ones.
bool XJParamsAV_SREQ::isAvailable() const {
    return !XJCommandText::isEmpty(cmdName_) &&
           !XJCommandText::isEmpty(cmdGuid_) &&
           !XJCommandText::isEmpty(ssid_) &&
           !XJCommandText::isEmpty(receivedID_);
}

void XJRequestAV_SREQ::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsAV_SREQ>>(param);
    const XJParamsAV_SREQ& p = *params;
    setCmdCode(XJCmdCode::CMD_AV_SREQ());
    setParamString(p.cmdName());
    setParamString(p.cmdGuid());
    setParamString(p.ssid());
    setParamString(p.receivedID());
    setProp_withString(SUBJECT(), p.subject());
    setProp_withString(CONTENT_TYPE(), XJMessage::CONTENT_TYPE_TEXT());
    setContent(p.body());
}

void XJResponseAV_SREQ::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The reply shares the request's first two positions, but its third holds createDate where the
    // request has ssid.
    setCmdName(response.getParam(0));
    setCmdGuid(response.getParam(1));
    setCreateDate(response.getParam(2));
}
