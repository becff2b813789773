/*
 * Declares a screen that is its own table's data source and delegate, and also the delegate of the
 * rows' follow buttons. A reply fills modelArray_ and is split into followArray_ and
 * unFollowArray_, and those two are what the table shows.
 */
#pragma once
// The directory of every public account: "Followed" and "Not Followed" sections, asked of the
// server at every appearance. An account not followed can be followed from its row; a row
// opens the account's detail.

#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/PublicAccount/AttentionViewDelegate.h"
#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class PublicAllController : public oskit::board::Board,
                            public oskit::ui::UITableViewDataSource,
                            public oskit::ui::UITableViewDelegate,
                            public AttentionViewDelegate {
    OSKIT_CLASS(PublicAllController, oskit::board::Board)

public:
    void onCreateViews() override;
    void onWillAppear() override;
    // Starts a request and returns at once; the lists and the table change when the reply comes.
    void initData();
    void attentionAction(const std::string& accountID) override;

    const std::vector<PublicDetailModel>& modelArray() const { return modelArray_; }
    const std::vector<PublicDetailModel>& followArray() const { return followArray_; }
    const std::vector<PublicDetailModel>& unFollowArray() const { return unFollowArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    // Fixed at two even when a list is empty, so that section 0 keeps meaning followed. An empty
    // section has no rows and a header of almost no height.
    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override { return 2; }
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    // Gives a reference into a member list that the next reply refills, so use it within the call
    // and do not keep it.
    const std::vector<PublicDetailModel>& sectionRows(long section) const;

    // The accounts in the order of the last successful reply, with their intros decoded.
    std::vector<PublicDetailModel> modelArray_;
    // This list and the next hold copies, so a later change to a record in modelArray_ does not
    // reach them.
    std::vector<PublicDetailModel> followArray_;
    std::vector<PublicDetailModel> unFollowArray_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
