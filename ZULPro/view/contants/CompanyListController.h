#pragma once
// The company lookup the chat opens on a typed "#": the companies the company-lookup service
// lists, one row each; a tap shows the company's registration data, from where it can be sent
// into the chat as a picture. The service's address is the setting SERVER_KEY ("host:port");
// without it nothing is asked. A failed or unusable reply changes nothing. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "ZULPro/view/contants/CompanyItem.h"
#include "oskit/ui/UISearchController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UIViewController.h"

namespace oskit {
struct HttpResponse;
class HttpTask;
}  // namespace oskit

class CompanyListController : public oskit::ui::UIViewController,
                              public oskit::ui::UITableViewDataSource,
                              public oskit::ui::UITableViewDelegate,
                              public oskit::ui::UISearchBarDelegate,
                              public oskit::ui::UISearchResultsUpdating {
    OSKIT_CLASS(CompanyListController, oskit::ui::UIViewController)

public:
    static constexpr const char* SERVER_KEY = "companyLookupServer";
    // The service's access key, kept as a setting; this is its value when none is set.
    static constexpr const char* ACCESS_KEY = "companyLookupKey";
    static constexpr const char* DEFAULT_ACCESS_KEY = "xqe";

    ~CompanyListController() override;

    void viewDidLoad() override;

    // The request of one opening; false when no service is set.
    bool loadCompanies();
    // The companies of a reply; none unless it is a text/html answer holding a JSON list.
    static std::optional<std::vector<CompanyItem>> companiesOfReply(const oskit::HttpResponse& reply);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const std::vector<CompanyItem>& companyArray() const { return companyArray_; }
    // The request of this opening is still out.
    bool isLoading() const { return request_ != nullptr; }
    const std::shared_ptr<oskit::ui::UISearchController>& searchVC() const { return searchVC_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    std::shared_ptr<oskit::ui::UISearchController> searchVC_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<oskit::HttpTask> request_;
    std::vector<CompanyItem> companyArray_;
};
