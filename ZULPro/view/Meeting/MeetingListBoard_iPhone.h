#pragma once
// The stored invitations of one kind, newest meeting first: meetings ("Video Meeting") or live
// broadcasts ("Video Live"). A meeting row opens its details; a live row joins the live in the
// app's meeting window and is marked read; a swipe deletes; "Create" opens the creation form.
// The list is read again each time the board appears. Main thread only.

#include <memory>
#include <vector>

#include "ZULPro/view/Meeting/MeetingModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class MeetingListBoard_iPhone : public oskit::board::Board,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MeetingListBoard_iPhone, oskit::board::Board)

public:
    using Meetings = std::vector<std::shared_ptr<MeetingModel>>;
    static constexpr long CELL_TAG = 100;

    bool isLiveOrNot() const { return isLiveOrNot_; }
    void setIsLiveOrNot(bool live) { isLiveOrNot_ = live; }

    void onCreateViews() override;
    void onWillAppear() override;

    void initData();
    void reloadTableFooterView();
    void joinMeetingWithModel(const std::shared_ptr<MeetingModel>& model);
    // "Create": the creation form of the board's kind.
    void openCreateBoard();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                        oskit::ui::UITableViewCellEditingStyle style,
                                                        oskit::ui::NSIndexPath indexPath) override;

    const Meetings& messageList() const { return messageList_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    bool isLiveOrNot_ = false;
    Meetings messageList_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
