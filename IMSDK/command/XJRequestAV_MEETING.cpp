/*
 * Encodes a meeting invitation as five positional parameters plus named properties and text
 * content, then reads cmdName, cmdGuid and operDate from the reply by position.
 */
#include "IMSDK/command/XJRequestAV_MEETING.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/utilites/XJCmdCode.h"

// receiveNames, subject, extData and body are not tested, so an invitation without them still
// counts as available.
bool XJParamsAV_MEETING::isAvailable() const {
    return !XJCommandText::isEmpty(cmdName_) &&
           !XJCommandText::isEmpty(cmdGuid_) &&
           !XJCommandText::isEmpty(receiveSsids_) &&
           !XJCommandText::isEmpty(receiveIDs_) &&
           !XJCommandText::isEmpty(deviceType_);
}

void XJRequestAV_MEETING::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsAV_MEETING>>(param);
    const XJParamsAV_MEETING& p = *params;
    setCmdCode(XJCmdCode::CMD_AV_MEETING());
    // Parameters carry no names, so the order of these five calls is what tells them apart.
    setParamString(p.cmdName());
    setParamString(p.cmdGuid());
    setParamString(p.receiveSsids());
    setParamString(p.receiveIDs());
    setParamString(p.receiveNames());
    setProp_withString(DEVICETYPE(), p.deviceType());
    setProp_withString(SUBJECT(), p.subject());
    setProp_withString(EXTDATA(), p.extData());
    setProp_withString(CONTENT_TYPE(), XJMessage::CONTENT_TYPE_TEXT());
    setContent(p.body());
}

void XJResponseAV_MEETING::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setCmdName(response.getParam(0));
    setCmdGuid(response.getParam(1));
    setOperDate(response.getParam(2));
}
