#pragma once
// "Groups": the permanent and fixed groups the user belongs to, "My Created" over "My Joined",
// with a search over the permanent groups' names. A tap opens the group's chat; with a
// `SelectActionBlock` the board is the app's group chooser instead: the tapped group goes to the
// block and the board goes back. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class ListSearchDisplay;
class XJConversation;
class XJGroup;

class GroupBoard_iPhone : public oskit::board::Board,
                          public oskit::ui::UITableViewDataSource,
                          public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(GroupBoard_iPhone, oskit::board::Board)

public:
    using Groups = std::vector<std::shared_ptr<XJGroup>>;
    using SelectActionBlock = std::function<void(const std::shared_ptr<XJGroup>& group)>;

    static constexpr long CELL_TAG = 100;
    static constexpr double HEADER_HEIGHT = 22;

    ~GroupBoard_iPhone() override;

    bool isSelectMode() const { return isSelectMode_; }
    // Hides the "Create" button; what a tap does depends on the block alone.
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    void setSelectActionBlock(SelectActionBlock block) { selectActionBlock_ = std::move(block); }

    void onCreateViews() override;
    void onWillAppear() override;

    void initData();
    void reloadTableFooterView();
    void openGroup(const std::shared_ptr<XJGroup>& group);

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Groups& myOwnerGroupList() const { return myOwnerGroupList_; }
    const Groups& otherGroupList() const { return otherGroupList_; }
    const Groups& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

private:
    std::weak_ptr<GroupBoard_iPhone> weakSelf();
    const Groups& listOf(oskit::ui::UITableView& tableView, long section) const;
    std::shared_ptr<oskit::ui::UIView> emptyStateView() const;

    bool isSelectMode_ = false;
    SelectActionBlock selectActionBlock_;
    Groups myOwnerGroupList_;
    Groups otherGroupList_;
    Groups allGroupList_;
    Groups searchResults_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
