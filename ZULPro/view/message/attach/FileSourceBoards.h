#pragma once
// The boards the file source picker opens that belong to other screen families: the chat screen
// of a conversation and the list of files received in chats. The app sets the makers it has;
// until then each is a plain board titled after what it stands for.
#include <functional>
#include <memory>

#include "oskit/board/Board.h"

class XJConversation;

class FileSourceBoards {
public:
    using ChatBoardMaker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>)>;
    using BoardMaker = std::function<std::shared_ptr<oskit::board::Board>()>;

    static void setChatBoardMaker(ChatBoardMaker maker);
    static void setRecentFilesBoardMaker(BoardMaker maker);

    static std::shared_ptr<oskit::board::Board> chatBoard(std::shared_ptr<XJConversation> conversation);
    static std::shared_ptr<oskit::board::Board> recentFilesBoard();
};
