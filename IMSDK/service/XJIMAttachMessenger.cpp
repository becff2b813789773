#include "IMSDK/service/XJIMAttachMessenger.h"

#include "IMSDK/service/XJIM.h"

const std::shared_ptr<XJIMAttachMessenger>& XJIMAttachMessenger::shared() {
    static const auto instance = std::make_shared<XJIMAttachMessenger>();
    return instance;
}

bool XJIMAttachMessenger::isOnline() const {
    return XJIM::getInstance().isOnline();
}

std::shared_ptr<XJNormalMsg> XJIMAttachMessenger::createNormalMsg_withUser(const Text& text,
                                                                          const std::shared_ptr<XJUser>& user) {
    return XJIM::getInstance().createNormalMsg_withUser(text, user);
}

std::shared_ptr<XJGroupMsg> XJIMAttachMessenger::createGroupMsg_withGroup(const Text& text,
                                                                         const std::shared_ptr<XJGroup>& group) {
    return XJIM::getInstance().createGroupMsg_withGroup(text, group);
}

std::shared_ptr<XJAttach> XJIMAttachMessenger::createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message,
                                                                            const Text& path, int64_t type) {
    return XJIM::getInstance().createAttach_withPath_andType(message, path, type);
}

void XJIMAttachMessenger::saveMessage(const std::shared_ptr<XJMessage>& message) {
    XJIM::getInstance().saveMessage(message);
}

int64_t XJIMAttachMessenger::sendNomalMessage(const Text& msgID) {
    return XJIM::getInstance().sendNomalMessage(msgID);
}

int64_t XJIMAttachMessenger::sendGroupMessage(const Text& msgID) {
    return XJIM::getInstance().sendGroupMessage(msgID);
}
