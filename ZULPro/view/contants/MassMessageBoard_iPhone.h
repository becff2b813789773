#pragma once
// "Group messages": every mass message in the store, newest first, one row per message in the
// look of a conversation row, with a search over the senders' names. A tap opens that one
// message in the chat screen. The list is read again each time the board is shown. Main thread
// only.

#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJConversation;

class MassMessageBoard_iPhone : public oskit::board::Board,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MassMessageBoard_iPhone, oskit::board::Board)

public:
    using Conversations = std::vector<std::shared_ptr<XJConversation>>;

    static constexpr double ROW_HEIGHT = 66;
    static constexpr long CELL_TAG = 100;

    void onCreateViews() override;
    void onWillAppear() override;

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Conversations& messageList() const { return messageList_; }
    const Conversations& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    const Conversations& listOf(oskit::ui::UITableView& tableView) const;

    Conversations messageList_;
    Conversations searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
