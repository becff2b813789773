#pragma once
// The boards the file screens open that belong to other screen families: the chat screen of a
// conversation (the app sets the maker it has; until then a plain board titled after the
// conversation), the list of files received in chats, and the local files browser, whose files
// open the file screen.
#include <functional>
#include <memory>
#include <string>

#include "oskit/board/Board.h"

class SandBoxBoard_iPhone;
class XJConversation;

class FileSourceBoards {
public:
    using ChatBoardMaker = std::function<std::shared_ptr<oskit::board::Board>(std::shared_ptr<XJConversation>)>;

    static void setChatBoardMaker(ChatBoardMaker maker);

    static std::shared_ptr<oskit::board::Board> chatBoard(std::shared_ptr<XJConversation> conversation);
    static std::shared_ptr<oskit::board::Board> recentFilesBoard();
    // On the account's downloads folder, or on the folder given.
    static std::shared_ptr<SandBoxBoard_iPhone> localFilesBoard(const std::string& folder = {});
};
