#pragma once
// What the two friends screens share: the plain table of 55-point rows under the bar with the
// watermark, the friend row (presence from the cache) and the one-to-one chat a friend opens,
// without the friend-verification rule.

#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class XJUser;

class FriendListLook {
public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    static constexpr long CELL_TAG = 100;

    // Added to the board's view, the board as its data source and delegate (it must be both).
    static std::shared_ptr<oskit::ui::UITableView> makeTable(oskit::board::Board& board);
    static std::shared_ptr<oskit::ui::UITableViewCell> friendCell(oskit::ui::UITableView& table,
                                                                  const std::shared_ptr<XJUser>& user);
    static void openChat(oskit::board::Board& from, const XJUser& user);
};
