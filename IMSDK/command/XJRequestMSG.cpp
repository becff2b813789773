/*
 * Builds a one-to-one message command and reads its reply. The receiver goes in positional params,
 * the message's attributes in named properties and its body in the content.
 */
#include "IMSDK/command/XJRequestMSG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsMSG::isAvailable() const {
    // Only the receiver is checked; a message with empty content passes.
    return !XJCommandText::isEmpty(recvID_) &&
           !XJCommandText::isEmpty(recvName_);
}

void XJRequestMSG::createCmd(const std::any& param) {
    // Stored in the member so that params() can still return it after this call. The object is
    // shared, so later changes to it show there too.
    params_ = std::any_cast<std::shared_ptr<XJParamsMSG>>(param);
    const XJParamsMSG& p = *params_;
    setCmdCode(XJCmdCode::CMD_MSG());
    setParamString(p.recvID());
    setParamString(p.recvName());
    setProp_withString(subject(), p.subject());
    setProp_withString(MsgID(), p.msgID());
    setProp_withString(MsgFlag(), p.msgFlag());
    setProp_withString(MsgType(), p.msgType());
    setProp_withString(SourceMsgID(), p.sourceMsgid());
    setProp_withString(ExtData(), p.extData());
    setProp_withString(Attachments(), p.attachments());
    setProp_withString(ContentType(), p.contentType());
    setContent(p.content());
}

void XJResponseMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsgID(response.getParam(0));
    setSendDate(response.getParam(1));
}
