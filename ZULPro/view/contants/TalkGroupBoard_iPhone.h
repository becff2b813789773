#pragma once
// "Discussions": the discussions the user is a member of, in the order they were created, with
// their member counts, a search over their names, and "Create", which starts a new discussion
// with users chosen in the contact picker and opens its chat once the server confirms it. A tap
// opens a discussion's chat. Main thread only.

#include <memory>
#include <vector>

#include "ZULPro/view/contants/settings/DiscussionRequest.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJGroup;

class TalkGroupBoard_iPhone : public oskit::board::Board,
                              public oskit::ui::UITableViewDataSource,
                              public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(TalkGroupBoard_iPhone, oskit::board::Board)

public:
    using Groups = std::vector<std::shared_ptr<XJGroup>>;

    static constexpr long CELL_TAG = 100;
    static constexpr std::int64_t RESULT_DELAY_MS = 20;

    ~TalkGroupBoard_iPhone() override;

    void onCreateViews() override;
    void onWillAppear() override;

    void initData();
    void createDiscussion();
    void createDiscussionWith(const std::vector<std::string>& chosen);
    void onGroupsCreate(const oskit::Notification& notification);
    void onCreateGroupDone(const oskit::Notification& notification);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Groups& groupList() const { return groupList_; }
    const Groups& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    std::weak_ptr<TalkGroupBoard_iPhone> weakSelf();
    const Groups& listOf(oskit::ui::UITableView& tableView) const;
    std::shared_ptr<oskit::ui::UIView> emptyStateView() const;
    void openDiscussion(const XJGroup& discussion);

    Groups groupList_;
    Groups searchResults_;
    DiscussionRequest discussionRequest_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
