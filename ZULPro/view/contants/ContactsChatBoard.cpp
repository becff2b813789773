/*
 * Holds four replaceable functions and forwards each make or read call to the matching one, which
 * lets this library open screens it does not link to. Each function sits in its own static, shared
 * by the whole process. The app has to install them before the first use; until then the calls
 * return null. Replacing one takes no lock, so it must not overlap with calls from other threads.
 */
#include "ZULPro/view/contants/ContactsChatBoard.h"

namespace {

ContactsChatBoard::Maker& chatMaker()
{
    // Created on first use, so even a setter run during another file's static initialisation finds
    // it ready.
    static ContactsChatBoard::Maker installed;
    return installed;
}

ContactsChatBoard::ConversationOf& conversationReader()
{
    static ContactsChatBoard::ConversationOf installed;
    return installed;
}

ContactsChatBoard::HistoryMaker& historyMaker()
{
    static ContactsChatBoard::HistoryMaker installed;
    return installed;
}

ContactsChatBoard::RowMaker& rowMaker()
{
    static ContactsChatBoard::RowMaker installed;
    return installed;
}

}  // namespace

// Replaces the former maker; passing an empty function uninstalls it.
void ContactsChatBoard::setConversationRowMaker(RowMaker made) { rowMaker() = std::move(made); }

std::shared_ptr<oskit::board::BoardCell> ContactsChatBoard::makeConversationRow(oskit::ui::CGRect frame)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    return rowMaker() ? rowMaker()(frame) : nullptr;
}

void ContactsChatBoard::setHistoryMaker(HistoryMaker made) { historyMaker() = std::move(made); }

std::shared_ptr<oskit::ui::UIViewController> ContactsChatBoard::makeHistory(const std::string& searchText,
                                                                          std::int32_t count, Results results)
{
    return historyMaker() ? historyMaker()(searchText, count, std::move(results)) : nullptr;
}

void ContactsChatBoard::setMaker(Maker made) { chatMaker() = std::move(made); }

void ContactsChatBoard::setConversationOf(ConversationOf read) { conversationReader() = std::move(read); }

std::shared_ptr<oskit::board::Board> ContactsChatBoard::make(std::shared_ptr<XJConversation> conversation,
                                                            const std::string& date)
{
    return chatMaker() ? chatMaker()(std::move(conversation), date) : nullptr;
}

std::shared_ptr<XJConversation> ContactsChatBoard::conversationOf(const oskit::board::Board& board)
{
    // Null has two meanings here: no reader is installed, or the reader found no chat in this
    // board.
    return conversationReader() ? conversationReader()(board) : nullptr;
}
