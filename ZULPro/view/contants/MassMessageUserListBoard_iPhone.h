#pragma once
// "View list": the receivers of one mass message that the store knows, sorted by name, with a
// search over their names. A tap opens the receiver's profile; the signed-in user's own row is
// told apart. The list is read once, when the views are made. Main thread only.

#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJMessage;
class XJUser;

class MassMessageUserListBoard_iPhone : public oskit::board::Board,
                                        public oskit::ui::UITableViewDataSource,
                                        public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MassMessageUserListBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;

    static constexpr double ROW_HEIGHT = 55;
    static constexpr long CELL_TAG = 100;

    // The mass message, whose receivers are its ids joined by ";"; before the views are made.
    void setNormalMessage(std::shared_ptr<XJMessage> value) { normalMessage_ = std::move(value); }
    const std::shared_ptr<XJMessage>& normalMessage() const { return normalMessage_; }

    void onCreateViews() override;
    void actionBack();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Users& userList() const { return userList_; }
    const Users& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    void loadData();
    const Users& listOf(oskit::ui::UITableView& tableView) const;

    std::shared_ptr<XJMessage> normalMessage_;
    Users userList_;
    Users searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
