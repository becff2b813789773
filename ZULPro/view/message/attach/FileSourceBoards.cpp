/*
 * Builds the boards of other screen families, so that the file screens need not know how they are
 * made. The chat board comes from a replaceable maker shared by the whole app; the other two are
 * created directly.
 */
#include "ZULPro/view/message/attach/FileSourceBoards.h"

#include "IMSDK/model/XJConversation.h"
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "oskit/foundation/Localization.h"

namespace {

// A function-local static is constructed on first use, so the maker can be set at any point of
// start-up.
FileSourceBoards::ChatBoardMaker& chatMaker()
{
    static FileSourceBoards::ChatBoardMaker maker;
    return maker;
}


}  // namespace

void FileSourceBoards::setChatBoardMaker(ChatBoardMaker maker) { chatMaker() = std::move(maker); }

std::shared_ptr<oskit::board::Board> FileSourceBoards::chatBoard(std::shared_ptr<XJConversation> conversation)
{
    if (chatMaker()) return chatMaker()(std::move(conversation));
    auto board = oskit::board::Board::board();
    board->setTitleString(conversation ? conversation->name().value_or("") : std::string());
    return board;
}

std::shared_ptr<oskit::board::Board> FileSourceBoards::recentFilesBoard() { return oskit::board::Board::board<MyFileBoard_iPhone>(); }

std::shared_ptr<SandBoxBoard_iPhone> FileSourceBoards::localFilesBoard(const std::string& folder)
{
    auto browser = oskit::board::Board::board<SandBoxBoard_iPhone>();
    // Without a folder the browser keeps its own starting place.
    if (!folder.empty()) browser->setFilePath(folder);
    // A new file screen is made for each opened file and receives its record before it is shown.
    browser->setFileOpener([](const FileInfoModel& file) {
        auto detail = oskit::board::Board::board<AttachDetailBoard_iPhone>();
        detail->setFileInfo(file);
        return detail;
    });
    return browser;
}
