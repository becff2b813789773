/*
 * Declares a screen that is both data source and delegate of its own table. One server reply fills
 * two arrays, and the table shows the second. Both are empty until the first reply arrives, and
 * the table pointer is null until onCreateViews has run.
 */
#pragma once
// "Official Accounts": the accounts the user follows, asked of the server at every appearance.
// A row opens the account's detail; the add button opens the directory of every account.

#include <memory>
#include <vector>

#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class PublicListController : public oskit::board::Board,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(PublicListController, oskit::board::Board)

public:
    void onCreateViews() override;
    void onWillAppear() override;
    // Asks for the accounts and returns at once; the arrays change later, when the reply arrives.
    // It needs the screen to be held by a shared_ptr.
    void initData();

    const std::vector<PublicDetailModel>& dataArray() const { return dataArray_; }
    const std::vector<PublicDetailModel>& followArray() const { return followArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    // Every account of the last reply, followed or not.
    std::vector<PublicDetailModel> dataArray_;
    // The followed ones, copied from dataArray_ in the same order; a row's number is its index
    // here.
    std::vector<PublicDetailModel> followArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
