#pragma once
// What the two friends screens share: the plain table of 55-point rows under the bar with the
// watermark, the search bar over all friends with its result table, the friend row (presence
// from the cache) and the one-to-one chat a friend opens, without the friend-verification rule.

#include <functional>
#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class ListSearchDisplay;
class XJUser;

class FriendListLook {
public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    static constexpr long CELL_TAG = 100;

    // Added to the board's view; the caller sets the data source and delegate.
    static std::shared_ptr<oskit::ui::UITableView> makeTable(oskit::board::Board& board);
    // The search over the friends that `friends` gives; each change of the text hands the found
    // ones to `found`.
    static std::shared_ptr<ListSearchDisplay> installSearch(oskit::ui::UITableView& table,
                                                            const std::shared_ptr<oskit::board::Board>& board,
                                                            std::function<Users()> friends,
                                                            std::function<void(Users)> found);
    static std::shared_ptr<oskit::ui::UITableViewCell> friendCell(oskit::ui::UITableView& table,
                                                                  const std::shared_ptr<XJUser>& user);
    static void openChat(oskit::board::Board& from, const XJUser& user);
};
