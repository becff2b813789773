#pragma once
// One favourite alone, in the row the list showed it in, switched to detail mode; "Forward"
// sends it to one contact or one group after a confirmation, and the screen tells how the last
// forward went. Voice clips are never forwarded, and the user's rights may keep files and
// pictures from being forwarded.
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

class CollectCellFrame;
class MP_ImageBrowser;
class XJColloect;
class XJGroup;
class XJUser;

class CollectDetailController : public oskit::ui::UIViewController,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate,
                                public oskit::ui::UIAlertViewDelegate {
    OSKIT_CLASS(CollectDetailController, oskit::ui::UIViewController)

public:
    static constexpr long FORWARD_ALERT_TAG = 100;

    ~CollectDetailController() override;

    void setShowType(long showType) { showType_ = showType; }
    long showType() const { return showType_; }
    void setCollect(std::shared_ptr<XJColloect> collect) { collect_ = std::move(collect); }
    void setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame) { cellFrame_ = std::move(cellFrame); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override { return oskit::ui::UIStatusBarStyle::lightContent; }

    // Whether the favourite may be forwarded under the signed-in user's rights.
    bool mayForward() const;
    void showForwardSheet();
    void openContactPicker();
    void openGroupPicker();
    // A target chosen: asks before forwarding; the last one asked about is the one forwarded to.
    void confirmForwardToUser(const std::shared_ptr<XJUser>& user);
    void confirmForwardToGroup(const std::shared_ptr<XJGroup>& group);
    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;

    const std::optional<std::string>& transMsgID() const { return transMsgID_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIAlertView>& forwardAlert() const { return forwardAlert_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;

private:
    void askAbout(const std::string& name);
    void forward();
    void heardSendResult(const std::string& msgID, bool sent);
    void handleSignals();

    long showType_ = 0;
    std::shared_ptr<CollectCellFrame> cellFrame_;
    std::shared_ptr<XJColloect> collect_;
    std::shared_ptr<XJUser> tranUser_;
    std::shared_ptr<XJGroup> tranGroup_;
    std::optional<std::string> transMsgID_;
    std::shared_ptr<MP_ImageBrowser> imageBrowser_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIAlertView> forwardAlert_;
    bool observing_ = false;
};
