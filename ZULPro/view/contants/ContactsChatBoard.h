#pragma once
// The chat screens as the contact screens reach them: they live in a library above this one, so
// the app installs how to make a chat screen for a conversation (opened at a message's date when
// one is given), how to read the conversation a board on the stack shows (none for a board that
// is not a chat screen), and how to make the list of one chat's matching messages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/SearchResultDataModel.h"
#include "oskit/board/Board.h"

class XJConversation;

class ContactsChatBoard {
public:
    using Maker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>,
                                                                     const std::string& date)>;
    using ConversationOf = std::function<std::shared_ptr<XJConversation>(const oskit::board::Board&)>;
    using Results = std::vector<std::shared_ptr<SearchResultDataModel>>;
    using HistoryMaker = std::function<std::shared_ptr<oskit::ui::UIViewController>(
        const std::string& searchText, std::int32_t count, Results results)>;

    static void setMaker(Maker maker);
    static void setConversationOf(ConversationOf reader);
    static void setHistoryMaker(HistoryMaker maker);

    // None when the app installed no chat screen.
    static std::shared_ptr<oskit::board::Board> make(std::shared_ptr<XJConversation> conversation,
                                                     const std::string& date = {});
    static std::shared_ptr<oskit::ui::UIViewController> makeHistory(const std::string& searchText, std::int32_t count,
                                                                   Results results);
    static std::shared_ptr<XJConversation> conversationOf(const oskit::board::Board& board);
};
