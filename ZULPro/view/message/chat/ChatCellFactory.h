#pragma once
// The cell of a chat row: a tip row gets the tip cell; a message row the cell of its display
// kind, reused by the kind's identifier; mixed content and unknown kinds get the mixed cell.

#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"

class ChatCellFrame;

class ChatCellFactory {
public:
    // The reuse identifier of a display kind ("chatTipcell" for a tip row).
    static std::string reuseIdentifierOf(const ChatCellFrame& row);
    static std::shared_ptr<oskit::ui::UITableViewCell> cellForRow(oskit::ui::UITableView& tableView,
                                                                  const std::shared_ptr<ChatCellFrame>& row,
                                                                  bool selectMode);
    // File and mixed cells stop following transfers when they leave the screen.
    static void cellLeftTable(oskit::ui::UITableViewCell& cell);
};
