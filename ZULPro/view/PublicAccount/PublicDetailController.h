#pragma once
// The profile of one public account: picture, name, intro and department and, by the user's
// follow and white-list state (both asked of the server at every appearance), the buttons to
// follow, unfollow and enter the message screen and the row that opens the history. The bar
// button offers to clear the account's stored messages. Main thread only.

#include <memory>
#include <string>

#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class PublicDetailController : public oskit::board::Board,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(PublicDetailController, oskit::board::Board)

public:
    // The record's intro is plain text.
    static std::shared_ptr<PublicDetailController> initWithPublicDetailModel(PublicDetailModel model);

    const PublicDetailModel& detailModel() const { return detailModel_; }
    bool followStatus() const { return followStatus_; }
    bool whiteStatus() const { return whiteStatus_; }
    const std::string& appcode() const { return appcode_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIView>& footerView() const { return footerView_; }

    void onCreateViews() override;
    void onWillAppear() override;

    void followPublicAction();
    void enterPublicAtion();
    void alertSelection();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::shared_ptr<oskit::ui::UIView> makeHeaderView();
    // Built anew at each change of the two states.
    void rebuildFooter();
    oskit::ui::CGSize introSize() const;
    void clearMessages();

    PublicDetailModel detailModel_;
    bool followStatus_ = false;
    bool whiteStatus_ = false;
    std::string appcode_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIView> headerView_;
    std::shared_ptr<oskit::ui::UIView> footerView_;
};
