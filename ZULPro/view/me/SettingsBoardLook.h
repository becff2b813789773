#pragma once
// The look the settings-style boards share: a light grey board, a localised title and one table
// below the navigation bar with single-line separators on a clear background.
#include <memory>
#include <string>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"

class SettingsBoardLook {
public:
    static constexpr std::uint32_t backgroundColour = 0xF4F5F8;

    // Background colour and the localised title.
    static void applyTo(oskit::board::Board& board, const std::string& titleKey);
    // The table, filling the board below the navigation bar, the board as its data source
    // and delegate (the board must be both), added to the board's view.
    static std::shared_ptr<oskit::ui::UITableView> addTable(oskit::board::Board& board, oskit::ui::UITableViewStyle style,
                                                            double rowHeight = 44);
    // A reused cell shows nothing of its earlier use: no added views, no text, no image.
    static void clearForReuse(oskit::ui::UITableViewCell& cell);
    // A cell of the given style without selection highlight, reused when the table has one.
    static std::shared_ptr<oskit::ui::UITableViewCell> dequeueCell(oskit::ui::UITableView& table,
                                                                   const std::string& identifier,
                                                                   oskit::ui::UITableViewCellStyle style);
    static std::string localized(const std::string& key);
};
