/*
 * Turns a fetched command into a normal message. It is first filled in as a received one;
 * readDirection then rewrites its status when the signed-in user is the sender, and readAppCode
 * adds a code to announcements. The helpers work on the shared msg(), so it is created first and
 * they run only after the fields they read are set.
 */
#include "IMSDK/command/XJResponseRCM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/databases/XJAnnouncementSource.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/model/XJMessage.h"
#include "oskit/foundation/TextCase.h"

void XJResponseRCM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setMsg(std::make_shared<XJNormalMsg>());
    XJNormalMsg& message = *msg();
    message.setId(response.getParam(0));
    message.setStatus(XJMessage::MSG_STATUS_RECEIVED());
    message.setFromID(XJCommandText::lowercase(response.getParam(1)));
    message.setSsid(response.getParam(2));
    message.setFromName(response.getParam(3));
    message.setIsOpen(false);
    message.setContentType(response.getProp(contentType()));
    message.setDate(response.getProp(sendDate()));
    message.setSubject(response.getProp(subject()));
    message.setType(response.getProp(msgType()));
    message.setFlag(XJCommandText::intValue(response.getProp(msgFlag())));
    message.setMsgExtType(response.getProp(msgExtType()));
    message.setOpenDate(response.getProp(openDate()));
    message.setAttachments(response.getProp(attachments()));
    // Must come before readDirection, which compares the receivers with the signed-in user.
    readReceivers(response.getProp(receiver()));
    readDirection();
    message.setDataPath(response.getProp(dataPath()));
    message.setBody(response.getContent());
    // A missing content type counts as text; for other types only the body is set here.
    if (!message.contentType() ||
        oskit::TextCase::equalsIgnoringAsciiCase(*message.contentType(), XJMessage::CONTENT_TYPE_TEXT())) {
        message.setContent(message.body());
    }
    if (message.type() == XJMessage::MSGTYPE_AFFICHE()) {
        readAppCode();
    }
}

// Entries "id;name" joined by "|"; other entries are skipped.
void XJResponseRCM::readReceivers(const std::optional<std::string>& receiveUsers) {
    // For example, "U1;Ann|u2|U3;Bob" gives the ids "u1;u3" and the names "Ann;Bob"; "u2" has no
    // name and is skipped, so both lists stay in step.
    std::string ids;
    std::string names;
    if (!XJCommandText::isEmpty(receiveUsers)) {
        for (const std::string& entry : XJCommandText::split(receiveUsers, "|")) {
            std::vector<std::string> parts = XJCommandText::split(entry, ";");
            if (parts.size() != 2) {
                continue;
            }
            ids += parts[0] + ";";
            names += parts[1] + ";";
        }
    }
    // Drops the separator left after the last entry.
    if (!ids.empty()) {
        ids.pop_back();
    }
    if (!names.empty()) {
        names.pop_back();
    }
    msg()->setReceivers(XJCommandText::lowercase(ids));
    msg()->setRecNames(names);
}

// A message the signed-in user sent from another device arrives as an outgoing one.
void XJResponseRCM::readDirection() {
    XJNormalMsg& message = *msg();
    std::optional<std::string> userID = XJSignedInUser::userID();
    if (!userID || userID != message.fromID()) {
        return;
    }
    // A message to oneself stays an incoming one. The whole list is compared, so "u1;u2" differs
    // from "u1".
    if (message.receivers() != userID) {
        message.setComingType(XJMessage::MSGCOMING_OUT());
        message.setStatus(XJMessage::MSG_STATUS_SENDOK());
        if (message.flag() & SIGN_MESSAGE_FLAG) {
            message.setExtData("1");
        }
    }
    // Applies to messages to oneself too, and overrides the status set above.
    if (message.type() == XJMessage::MSGTYPE_MSEND()) {
        message.setStatus(XJMessage::MSG_STATUS_SENDACKED());
    }
}

// Only an announcement its application sent carries the application's code.
void XJResponseRCM::readAppCode() {
    msg()->setAppcode(XJAnnouncementSource::applicationOf(*msg()));
}
