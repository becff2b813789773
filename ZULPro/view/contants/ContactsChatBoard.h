#pragma once
// The chat screens as the contact screens reach them: they live in a library above this one, so
// the app installs how to make a chat screen for a conversation (opened at a message's date when
// one is given), how to read the conversation a board on the stack shows (none for a board that
// is not a chat screen), how to make the list of one chat's matching messages, and how to make
// the Message tab's conversation row.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/SearchResultDataModel.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardCell.h"

class XJConversation;

class ContactsChatBoard {
public:
    using Maker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>,
                                                                     const std::string& date)>;
    using ConversationOf = std::function<std::shared_ptr<XJConversation>(const oskit::board::Board&)>;
    using Results = std::vector<std::shared_ptr<SearchResultDataModel>>;
    using HistoryMaker = std::function<std::shared_ptr<oskit::ui::UIViewController>(
        const std::string& searchText, std::int32_t count, Results results)>;

    // The row's data is a std::shared_ptr<XJConversation>.
    using RowMaker = std::function<std::shared_ptr<oskit::board::BoardCell>(oskit::ui::CGRect frame)>;

    static void setMaker(Maker maker);
    static void setConversationOf(ConversationOf reader);
    static void setHistoryMaker(HistoryMaker maker);
    static void setConversationRowMaker(RowMaker maker);

    // None when the app installed no chat screen.
    static std::shared_ptr<oskit::board::Board> make(std::shared_ptr<XJConversation> conversation,
                                                     const std::string& date = {});
    static std::shared_ptr<oskit::ui::UIViewController> makeHistory(const std::string& searchText, std::int32_t count,
                                                                   Results results);
    static std::shared_ptr<XJConversation> conversationOf(const oskit::board::Board& board);
    // None when the app installed no conversation row.
    static std::shared_ptr<oskit::board::BoardCell> makeConversationRow(oskit::ui::CGRect frame);
};
