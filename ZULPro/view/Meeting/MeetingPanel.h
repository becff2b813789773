#pragma once
// What the meeting forms share: their table on the pale background, the wide accent-blue button,
// the names of participants, the "Back" button of the board below, and where a field's value
// starts.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"

class XJUser;

class MeetingPanel {
public:
    // A plain table over the board's view less the bars (64 points), rows of one height, not
    // scrolling; the board is its data source and delegate.
    static std::shared_ptr<oskit::ui::UITableView> addTable(oskit::board::Board& board, double rowHeight);
    // Screen width less 120 points, 40 high at x 60 and `y`, corner radius 5.
    static std::shared_ptr<oskit::ui::UIButton> blueButton(const std::string& title, double y,
                                                           std::function<void()> touched);
    // The users' names in order, joined by "、".
    static std::string namesOf(const std::vector<std::shared_ptr<XJUser>>& users);
    // The board shows the system's back button to the board below it, titled "Back".
    static void titleBackButton(oskit::board::Board& board);
    // 120 points when the first preferred language is Simplified Chinese (shorter titles), else 160.
    static double fieldLeft();
};
