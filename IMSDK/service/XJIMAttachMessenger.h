#pragma once

#include <memory>

#include "IMSDK/filetransfer/XIAttachMessenger.h"

// The facade as the upload queue sees it: file messages are made, stored and sent through XJIM.
class XJIMAttachMessenger : public XIAttachMessenger {
public:
    // The one instance, alive for the whole process.
    static const std::shared_ptr<XJIMAttachMessenger>& shared();

    bool isOnline() const override;
    std::shared_ptr<XJNormalMsg> createNormalMsg_withUser(const Text& text,
                                                          const std::shared_ptr<XJUser>& user) override;
    std::shared_ptr<XJGroupMsg> createGroupMsg_withGroup(const Text& text,
                                                         const std::shared_ptr<XJGroup>& group) override;
    std::shared_ptr<XJAttach> createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message,
                                                            const Text& path, int64_t type) override;
    void saveMessage(const std::shared_ptr<XJMessage>& message) override;
    int64_t sendNomalMessage(const Text& msgID) override;
    int64_t sendGroupMessage(const Text& msgID) override;
};
