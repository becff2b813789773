/*
 * Builds one group message from a successful reply: the group and message ids from positional
 * parameters, the other details from named properties and the body from the content. The message
 * counts as received unless its sender is the signed-in user.
 */
#include "IMSDK/command/XJResponseGRM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/model/XJMessage.h"

void XJResponseGRM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsg(std::make_shared<XJGroupMsg>());
    // The message has to be set before this reference is taken, as the lines below fill it in
    // place.
    XJGroupMsg& message = *msg();
    message.setGroupID(XJCommandText::lowercase(response.getParam(0)));
    message.setId(response.getParam(1));
    message.setExtData(response.getProp(extData()));
    message.setType(response.getProp(msgType()));
    message.setContentType(response.getProp(contentType()));
    message.setFromID(XJCommandText::lowercase(response.getProp(senderID())));
    message.setStatus(XJMessage::MSG_STATUS_RECEIVED());
    std::optional<std::string> userID = XJSignedInUser::userID();
    // The presence test is needed because two absent ids would compare equal. The sender id is
    // already in lower case, so "U1" in the reply matches a signed-in "u1".
    if (userID && userID == message.fromID()) {
        message.setComingType(XJMessage::MSGCOMING_OUT());
        message.setStatus(XJMessage::MSG_STATUS_SENDOK());
    }
    message.setFromName(response.getProp(sendName()));
    message.setDate(response.getProp(sendDate()));
    message.setSsid(response.getProp(senderssid()));
    message.setSubject(response.getProp(subject()));
    message.setFlag(XJCommandText::longValue(response.getProp(msgFlag())));
    message.setBody(response.getContent());
}
