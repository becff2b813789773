#pragma once
// What the two chat settings screens share of their look: row and section-header heights and the
// grey of the screen and of the gaps between sections.

#include <memory>
#include <string>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UIView.h"

class ChatSettingsLook {
public:
    static constexpr double ROW_HEIGHT = 44;
    static constexpr double HEADER_HEIGHT = 15;
    static constexpr std::uint32_t BACKGROUND = 0xF4F5F8;

    // The gap above a section; none above the first.
    static double headerHeight(long section) { return section == 0 ? 0 : HEADER_HEIGHT; }
    static std::shared_ptr<oskit::ui::UIView> header(long section);
    // Greys the board's view and fills it with the plain list of the contact screens
    // (PlainListTable) with these separators; the board is its data source and delegate.
    static std::shared_ptr<oskit::ui::UITableView> addTable(oskit::board::Board& board,
                                                            oskit::ui::UITableViewCellSeparatorStyle separators);
    // A reused row loses the views added to its content, its accessory, image and texts; its own
    // labels and image view stay in place for the next use.
    static void clearReusedCell(oskit::ui::UITableViewCell& cell);
    // A row of the settings table under `identifier`, reused ones cleared, that shows no selection.
    static std::shared_ptr<oskit::ui::UITableViewCell> dequeueCell(oskit::ui::UITableView& table,
                                                                   const std::string& identifier,
                                                                   oskit::ui::UITableViewCellStyle style);
};
