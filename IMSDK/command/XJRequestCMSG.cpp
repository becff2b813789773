/*
 * Encodes a message to be saved, with its origin as three positional texts and the message itself
 * as content, and reads collectID and createDate from the reply.
 */
#include "IMSDK/command/XJRequestCMSG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// Content is not required here, though its type is.
bool XJParamsCMSG::isAvailable() const {
    return !XJCommandText::isEmpty(senderID_) &&
           !XJCommandText::isEmpty(senderName_) &&
           !XJCommandText::isEmpty(sourceName_) &&
           !XJCommandText::isEmpty(contentType_);
}

void XJRequestCMSG::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsCMSG>>(param);
    const XJParamsCMSG& p = *params;
    setCmdCode(XJCmdCode::CMD_CMSG());
    setParamString(p.senderID());
    setParamString(p.senderName());
    setParamString(p.sourceName());
    // Unlike in the call commands, the type comes from the parameter object.
    setProp_withString(CONTENT_TYPE(), p.contentType());
    setContent(p.content());
}

void XJResponseCMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setCollectID(response.getParam(0));
    setCreateDate(response.getParam(1));
}
