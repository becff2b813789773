// Messages the company's services send: public accounts' articles and shared links.
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"

bool CompanyMessagingServer::postDocument(const std::string& from, const std::string& to, const std::string& msgType,
                                          const std::string& subject, const std::string& document) {
    const std::string receiver = oskit::TextCase::lowercase(to);
    {
        std::lock_guard lock(mutex_);
        if (company_.userById(receiver) == nullptr) return false;
        Message message;
        message.id = "d" + std::to_string(++lastPosted_);
        message.sender = oskit::TextCase::lowercase(from);
        message.date = messageDate();
        message.receivers = {receiver};
        message.receiverNames = nameOf(receiver);
        // Kept lower-cased, as the frames' own properties are.
        message.props = {{"subject", subject}, {"msgflag", "0"}, {"msgtype", msgType}, {"content-type", "Text/Text"}};
        // Plain text content: the client keeps the document as the message's content.
        message.content = document;
        const std::string id = store(std::move(message));
        deliverMessage(messages_[id], receiver);
    }
    flush();
    return true;
}
