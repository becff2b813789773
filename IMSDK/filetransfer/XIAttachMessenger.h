#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class XJAttach;
class XJGroup;
class XJGroupMsg;
class XJMessage;
class XJNormalMsg;
class XJUser;

// What the upload queue needs of the messaging facade above it: the message that carries a
// file is made, stored and, once the file is on the server, sent there. The facade registers
// itself with the queue; every operation is called on the main queue.
class XIAttachMessenger {
public:
    using Text = std::optional<std::string>;

    virtual ~XIAttachMessenger() = default;

    virtual bool isOnline() const = 0;
    virtual std::shared_ptr<XJNormalMsg> createNormalMsg_withUser(const Text& text,
                                                                  const std::shared_ptr<XJUser>& user) = 0;
    virtual std::shared_ptr<XJGroupMsg> createGroupMsg_withGroup(const Text& text,
                                                                 const std::shared_ptr<XJGroup>& group) = 0;
    virtual std::shared_ptr<XJAttach> createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message,
                                                                    const Text& path, int64_t type) = 0;
    virtual void saveMessage(const std::shared_ptr<XJMessage>& message) = 0;
    virtual int64_t sendNomalMessage(const Text& msgID) = 0;
    virtual int64_t sendGroupMessage(const Text& msgID) = 0;
};
