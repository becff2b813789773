#pragma once
// The plain list of the contact screens: rows of one height with single-line separators on a
// clear background, none below the last row, sized with its board's view.

#include <memory>
#include <optional>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class PlainListTable {
public:
    // Fills the board's view, or `frame` when given, and is added to it with the board as its
    // data source and delegate (the board must be both).
    static std::shared_ptr<oskit::ui::UITableView> addTo(oskit::board::Board& board, double rowHeight,
                                                         std::optional<oskit::ui::CGRect> frame = std::nullopt);
};
