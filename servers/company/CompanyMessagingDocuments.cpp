// Messages the company's services send: public accounts' articles and shared links.
#include <algorithm>

#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

bool CompanyMessagingServer::postDocument(const std::string& from, const std::string& to, const std::string& msgType,
                                          const std::string& subject, const std::string& document) {
    const std::string receiver = oskit::TextCase::lowercase(to);
    const std::string sender = oskit::TextCase::lowercase(from);
    {
        std::lock_guard lock(mutex_);
        Message message;
        message.id = "d" + std::to_string(++lastPosted_);
        message.sender = sender;
        message.date = messageDate();
        // Kept lower-cased, as the frames' own properties are.
        message.props = {{"subject", subject}, {"msgflag", "0"}, {"msgtype", msgType}, {"content-type", "Text/Text"}};
        // Plain text content: the client keeps the document as the message's content.
        message.content = document;
        if (company_.userById(receiver) != nullptr) {
            message.receivers = {receiver};
            message.receiverNames = nameOf(receiver);
            const std::string id = store(std::move(message));
            deliverMessage(messages_[id], receiver);
        } else {
            // A group takes what one of its members shares, as that member's group message.
            const Group* group = groupById(receiver);
            if (group == nullptr || std::find(group->members.begin(), group->members.end(), sender) == group->members.end())
                return false;
            message.groupId = group->id;
            message.receivers = group->members;
            const std::string id = store(std::move(message));
            for (const auto& member : group->members) {
                if (member != sender) deliverGroupMessage(messages_[id], member);
            }
        }
    }
    flush();
    return true;
}
