/*
 * Builds the group message command: the group ID is positional, the message's attributes are named
 * properties and its text is the content.
 */
#include "IMSDK/command/XJRequestGMSG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGMSG::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGMSG::createCmd(const std::any& param) {
    // Shared, not copied: params() returns the caller's own object, including later changes to it.
    params_ = std::any_cast<std::shared_ptr<XJParamsGMSG>>(param);
    const XJParamsGMSG& p = *params_;
    setCmdCode(XJCmdCode::CMD_GMSG());
    setParamString(p.groupID());
    setProp_withString(MsgID(), p.msgID());
    setProp_withString(ExtData(), p.extData());
    setProp_withString(MsgFlag(), p.msgFlag());
    setProp_withString(ContentType(), p.ContentType());
    setProp_withString(Attachments(), p.attachments());
    setProp_withString(Subject(), p.subject());
    setProp_withString(MsgType(), p.msgType());
    setContent(p.content());
}
