#pragma once
// The list of the group and discussion screens: the plain list of the contact screens
// (PlainListTable) over the company watermark.

#include <memory>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class WatermarkListTable {
public:
    // Fills the board's view and is added to it with the board as its data source and delegate
    // (the board must be both).
    static std::shared_ptr<oskit::ui::UITableView> addTo(oskit::board::Board& board, double rowHeight);
};
