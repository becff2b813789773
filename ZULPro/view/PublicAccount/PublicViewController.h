#pragma once
// A public account's message screen: its stored messages, oldest first, each as an article
// card, and a bar of the account's menu at the bottom. It reads the messages again and asks
// for the menu at every appearance; only the first appearance scrolls to the newest card.
// Articles, menu items and links open in the web page screen; the bar button opens the
// account's detail. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/PublicAccount/ArticleCellFrame.h"
#include "ZULPro/view/PublicAccount/ArticleHandlers.h"
#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"
#include "ZULPro/view/PublicAccount/service/PublicMenuModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJTapGestureRecognizer;

class PublicViewController : public oskit::board::Board,
                             public oskit::ui::UITableViewDataSource,
                             public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(PublicViewController, oskit::board::Board)

public:
    const std::string& appcode() const { return appcode_; }
    void setAppcode(std::string code) { appcode_ = std::move(code); }
    const PublicDetailModel& detailModel() const { return detailModel_; }
    void setDetailModel(PublicDetailModel model) { detailModel_ = std::move(model); }

    void onCreateViews() override;
    void onWillAppear() override;

    // Reads the messages again and asks for the menu.
    void initData();
    void addMenuButtonsWithMenuModel(const PublicMenuModel& menu);
    void tapAction(const XJTapGestureRecognizer& recognizer);
    void openPublicDetail();
    void scrollTableToLastRowAnimated(bool animated);

    const std::vector<std::shared_ptr<ArticleCellFrame>>& dataArr() const { return dataArr_; }
    const std::optional<PublicMenuModel>& menuModel() const { return menuModel_; }
    const std::vector<std::shared_ptr<oskit::ui::UIView>>& segviewArray() const { return segviewArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableview() const { return tableview_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::shared_ptr<oskit::ui::UITableViewCell> getPublicViewCellForSingleLine(oskit::ui::UITableView& tableView,
                                                                               const std::shared_ptr<ArticleCellFrame>& frame);
    std::shared_ptr<oskit::ui::UITableViewCell> getPublicViewCellForMulLine(oskit::ui::UITableView& tableView,
                                                                            const std::shared_ptr<ArticleCellFrame>& frame);
    // What a card of the account's `appName` calls when one of its articles is tapped.
    ArticleBlock articleOpener(const std::string& appName);
    void openArticle(const std::string& appName, const std::string& articleID, const std::string& blockID,
                     const std::string& accountID, const std::string& title, const std::string& intro,
                     const std::string& cover);
    void openPage(const std::string& address, const std::string& title);
    void clearMenuBar();
    double screenHeight() const;

    std::string appcode_;
    PublicDetailModel detailModel_;
    std::shared_ptr<oskit::ui::UITableView> tableview_;
    std::vector<std::shared_ptr<ArticleCellFrame>> dataArr_;
    std::optional<PublicMenuModel> menuModel_;
    std::vector<std::shared_ptr<oskit::ui::UIView>> segviewArray_;
    std::vector<std::shared_ptr<oskit::ui::UIView>> menuBarLines_;
    bool scrolledOnce_ = false;
};
