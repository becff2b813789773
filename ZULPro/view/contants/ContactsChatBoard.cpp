#include "ZULPro/view/contants/ContactsChatBoard.h"

namespace {

ContactsChatBoard::Maker& chatMaker()
{
    static ContactsChatBoard::Maker installed;
    return installed;
}

ContactsChatBoard::ConversationOf& conversationReader()
{
    static ContactsChatBoard::ConversationOf installed;
    return installed;
}

}  // namespace

void ContactsChatBoard::setMaker(Maker made) { chatMaker() = std::move(made); }

void ContactsChatBoard::setConversationOf(ConversationOf read) { conversationReader() = std::move(read); }

std::shared_ptr<oskit::board::Board> ContactsChatBoard::make(std::shared_ptr<XJConversation> conversation)
{
    return chatMaker() ? chatMaker()(std::move(conversation)) : nullptr;
}

std::shared_ptr<XJConversation> ContactsChatBoard::conversationOf(const oskit::board::Board& board)
{
    return conversationReader() ? conversationReader()(board) : nullptr;
}
