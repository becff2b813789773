#pragma once
// Told by the file screen about a file it forwarded: the chat screen adds the message to its list.
#include <memory>
#include <string>

class XJMessage;

class AttachTranferDelegate {
public:
    virtual ~AttachTranferDelegate() = default;
    virtual void addTransMsgToChatBoard_andUserID(const std::shared_ptr<XJMessage>& message, const std::string& userID) {}
};
