#pragma once
// "History message": the articles an account has published, one section per published block,
// loaded five blocks at a time; dragging past the end loads the next five. A tapped article
// opens its page. Blocks are only ever appended, each at most once: a load does not start
// while one is running, and a block already listed is not listed again. Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZULPro/view/PublicAccount/service/HistoryArticle.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIPullRefreshControl.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class PublicHistoryController : public oskit::board::Board,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(PublicHistoryController, oskit::board::Board)

public:
    static constexpr std::int64_t kPageSize = 5;

    static std::shared_ptr<PublicHistoryController> initWithPublicIcon_andApp_name_andAppIntro_andPublishID(
        std::string icon, std::string appName, std::string intro, std::string publishID);

    void setAppcode(std::string code) { appcode_ = std::move(code); }
    const std::string& appcode() const { return appcode_; }
    void setAccountid(std::string id) { accountid_ = std::move(id); }
    const std::string& accountid() const { return accountid_; }

    void onCreateViews() override;
    // Loads the next page, or marks the end.
    void loadWebData();
    // Seconds since 1970 as "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static std::string getTimeWithSeconds(const std::string& seconds);

    const std::vector<HistorySubArticle>& modelArray() const { return modelArray_; }
    std::int64_t totalCount() const { return totalCount_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<oskit::ui::UIPullRefreshFooter>& footer() const { return footer_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    void received(const HistoryArticle& reply);
    void loadFailed();
    const Article* articleAt(oskit::ui::NSIndexPath indexPath) const;
    std::shared_ptr<oskit::ui::UIView> makeHeaderView() const;

    std::string icon_;
    std::string app_name_;
    std::string intro_;
    std::string publishid_;
    std::string accountid_;
    std::string appcode_;
    std::vector<HistorySubArticle> modelArray_;
    std::set<std::string> loadedBlockIDs_;
    std::int64_t fullPages_ = 0;  // pages the server has answered with a whole page of blocks
    std::int64_t totalCount_ = 0;
    bool loading_ = false;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::ui::UIView> headerView_;
    std::shared_ptr<oskit::ui::UIPullRefreshFooter> footer_;
};
