#pragma once
// The chat screen as the contact screens reach it: it lives in a library above this one, so the
// app installs how to make one for a conversation and how to read the conversation a board on
// the stack shows (none for a board that is not a chat screen).

#include <functional>
#include <memory>

#include "oskit/board/Board.h"

class XJConversation;

class ContactsChatBoard {
public:
    using Maker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>)>;
    using ConversationOf = std::function<std::shared_ptr<XJConversation>(const oskit::board::Board&)>;

    static void setMaker(Maker maker);
    static void setConversationOf(ConversationOf reader);

    // None when the app installed no chat screen.
    static std::shared_ptr<oskit::board::Board> make(std::shared_ptr<XJConversation> conversation);
    static std::shared_ptr<XJConversation> conversationOf(const oskit::board::Board& board);
};
