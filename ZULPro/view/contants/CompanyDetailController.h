#pragma once
// A company's registration data in four rows. "Send" draws the whole table into a picture,
// posts it as SEND_NOTIFICATION for the chat it came from and goes back to that chat (it stays
// when no chat is below it). Main thread only.

#include <memory>

#include "ZULPro/view/contants/CompanyItem.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UIViewController.h"

class CompanyDetailController : public oskit::ui::UIViewController,
                                public oskit::ui::UITableViewDataSource,
                                public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(CompanyDetailController, oskit::ui::UIViewController)

public:
    // Posted with the picture (std::shared_ptr<oskit::ui::UIImage>) as its object.
    static constexpr const char* SEND_NOTIFICATION = "SendCompanyDetailImage";
    // The class of the screen "Send" goes back to.
    static constexpr const char* CHAT_SCREEN_CLASS = "ChatDetailBoard_iPhone";
    static constexpr long ROW_COUNT = 4;

    void setComItem(CompanyItem item) { comItem_ = std::move(item); }
    const CompanyItem& comItem() const { return comItem_; }

    void viewDidLoad() override;
    void send();
    // The table as a whole, rows scrolled out of view included.
    std::shared_ptr<oskit::ui::UIImage> pictureOfTable();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    std::optional<std::string> tableView_titleForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;

    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    CompanyItem comItem_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
