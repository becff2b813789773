#pragma once
// "My favorite": the messages the user collected, kept on the server. The screen asks the server
// for them, lists the stored copy newest first, each favourite in the row of its show kind with a
// spacer row after it, deletes a favourite on the server by a swipe, and opens pictures, videos,
// locations, attachments and a favourite's detail screen.
#include <memory>
#include <string>
#include <vector>

#include "oskit/foundation/Notification.h"
#include "oskit/ui/UISignal.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewController.h"

class CollectCellFrame;
class MP_ImageBrowser;
class XJColloect;

class CollectListController : public oskit::ui::UIViewController,
                              public oskit::ui::UITableViewDataSource,
                              public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(CollectListController, oskit::ui::UIViewController)

public:
    static constexpr std::int64_t RELOAD_DELAY_MILLIS = 200;
    static constexpr double SPACER_HEIGHT = 20;

    ~CollectListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override { return oskit::ui::UIStatusBarStyle::lightContent; }

    // Completion of the server's list: the stored copy is read and shown.
    void getCollectMsg();
    // The server answered a deletion of the favourite.
    void removeCollectMsgFromeServer(const std::string& collectID);
    void handleNotification_CollectCellFrame_DOWN_OK();
    void reloadView();

    // Newest first; equal times keep their stored order.
    static void sortedCollectMessage(std::vector<std::shared_ptr<XJColloect>>& collects);
    // The row height of a favourite of the kind whose layout record is given.
    static double rowHeightOf(long showType, const CollectCellFrame& cellFrame);
    // The row of the kind, reused from the table when it has one, in list or detail mode.
    static std::shared_ptr<oskit::ui::UITableViewCell> rowForKind(oskit::ui::UITableView& tableView, long showType,
                                                                  const std::shared_ptr<CollectCellFrame>& cellFrame,
                                                                  bool list);

    const std::vector<std::shared_ptr<XJColloect>>& collectArray() const { return collectArray_; }
    const std::vector<std::string>& typeArr() const { return typeArr_; }
    const std::vector<std::shared_ptr<CollectCellFrame>>& cellFrameArr() const { return cellFrameArr_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<MP_ImageBrowser>& imageBrowser() const { return imageBrowser_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    std::vector<std::shared_ptr<oskit::ui::UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::shared_ptr<CollectCellFrame> addCollectCellFrame(const std::shared_ptr<XJColloect>& collect, long showType);
    void reloadTableFooterView();
    std::shared_ptr<oskit::ui::UIView> emptyFooter();
    void deleteCollectAt(std::size_t index);
    void handleSignals();

    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::vector<std::shared_ptr<XJColloect>> collectArray_;
    std::vector<std::string> typeArr_;
    std::vector<std::shared_ptr<CollectCellFrame>> cellFrameArr_;
    std::shared_ptr<MP_ImageBrowser> imageBrowser_;
    bool observing_ = false;
};
