/*
 * Fetches a list of companies over HTTP and shows their names in a table. viewDidLoad builds the
 * table and search bar and then starts loadCompanies, whose callback passes the reply to
 * companiesOfReply and swaps the result into companyArray_. The table methods read that same
 * array, so it is replaced and reloaded together. A tap copies the chosen entry into a new
 * CompanyDetailController and pushes it.
 */
#include "ZULPro/view/contants/CompanyListController.h"

#include "ZULPro/view/contants/CompanyDetailController.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/net/HttpClient.h"
#include "oskit/net/HttpResponse.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITableViewCell.h"

using namespace oskit::ui;

namespace {

const char* const kCompanyCellIdentifier = "cellid";

// Compares the media type alone, without parameters, outer spaces or case: "Text/HTML;
// charset=utf-8" is cut to "Text/HTML" and matches. Without a semicolon, find returns npos and
// substr keeps the whole value.
bool isHtmlReply(const oskit::HttpResponse& reply)
{
    const auto type = reply.header("Content-Type");
    if (!type) return false;
    const std::string media = type->substr(0, type->find(';'));
    const auto first = media.find_first_not_of(' ');
    const auto last = media.find_last_not_of(' ');
    // An empty or blank type has no first character, and substr would throw on npos.
    if (first == std::string::npos) return false;
    return oskit::TextCase::equalsIgnoringAsciiCase(media.substr(first, last - first + 1), "text/html");
}

}  // namespace

CompanyListController::~CompanyListController()
{
    // Nobody is left to show the reply once the list is gone.
    if (request_) request_->cancel();
}

void CompanyListController::viewDidLoad()
{
    auto self = std::static_pointer_cast<CompanyListController>(shared_from_this());
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView_->setTableFooterView(std::make_shared<UIView>());
    view()->addSubview(tableView_);

    searchVC_ = std::make_shared<UISearchController>(nullptr);
    searchVC_->setPresentationContextView(view());
    searchVC_->setSearchResultsUpdater(std::static_pointer_cast<UISearchResultsUpdating>(self));
    searchVC_->setDimsBackgroundDuringPresentation(false);
    const auto& bar = searchVC_->searchBar();
    bar->setPlaceholder(oskit::Localization::localizedString("Search"));
    bar->setDelegate(std::static_pointer_cast<UISearchBarDelegate>(self));
    bar->setFrame({{0, 0}, {view()->bounds().size.width, 44}});
    tableView_->setTableHeaderView(bar);
    // Comes last because the callback reloads tableView_, which must exist by then.
    loadCompanies();
}

bool CompanyListController::loadCompanies()
{
    const auto defaults = oskit::UserDefaults::standard();
    // Null defaults leave server empty too, so the return below also protects the dereference of
    // defaults after it.
    const auto server = defaults ? defaults->stringForKey(SERVER_KEY) : std::nullopt;
    if (!server || server->empty()) return false;
    // The fallback applies only when the setting is absent; a key stored as empty text is sent as
    // it is.
    const std::string key = defaults->stringForKey(ACCESS_KEY).value_or(DEFAULT_ACCESS_KEY);
    oskit::HttpRequest request;
    // Encoding keeps a key that contains "&" or "=" as one parameter. The server setting goes in
    // unchanged, so it must be a bare host and port without a scheme.
    request.url = "http://" + *server + "/demo/test/tag.html?" + oskit::FormEncoding::encode({{"key", key}});
    // The list owns the request, so its callback holds the list weakly; a reply that arrives after
    // the list is gone is dropped.
    std::weak_ptr<CompanyListController> weak = std::static_pointer_cast<CompanyListController>(shared_from_this());
    request_ = oskit::HttpClient::shared().send(std::move(request), [weak](const oskit::HttpResponse& reply) {
        auto list = weak.lock();
        if (!list) return;
        // Cleared before the reply is judged, so isLoading() turns false after a failure as well.
        list->request_.reset();
        if (auto companies = companiesOfReply(reply)) {
            list->companyArray_ = std::move(*companies);
            list->tableView_->reloadData();
        }
    });
    return true;
}

std::optional<std::vector<CompanyItem>> CompanyListController::companiesOfReply(const oskit::HttpResponse& reply)
{
    // Integer division accepts 200 to 299: 204 / 100 is 2, while 304 / 100 is 3.
    if (reply.error || reply.statusCode / 100 != 2 || !isHtmlReply(reply)) return std::nullopt;
    const auto json = reply.json();
    // An empty JSON list passes and yields an empty vector, which clears the table; nullopt
    // instead leaves the old rows standing.
    if (!json || !json->isArray()) return std::nullopt;
    std::vector<CompanyItem> companies;
    // An entry that is not an object becomes a blank item and still takes up a row, so rows keep
    // the positions of the reply.
    for (const auto& entry : *json) companies.push_back(CompanyItem::itemWithDict(entry));
    return companies;
}

long CompanyListController::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(companyArray_.size());
}

std::shared_ptr<UITableViewCell> CompanyListController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                     NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCompanyCellIdentifier);
    // No class is registered for this identifier, so a cell is made here whenever there is none to
    // reuse.
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kCompanyCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Set on each call, blank included, because a reused cell still carries the text of its former
    // row.
    cell->textLabel()->setText(index < companyArray_.size() ? companyArray_[index].entname : "");
    return cell;
}

void CompanyListController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= companyArray_.size()) return;
    auto detail = std::make_shared<CompanyDetailController>();
    // Set before the push, since the detail rows read the item when they are built. It is a copy,
    // so a later reply that replaces the array does not affect the open screen.
    detail->setComItem(companyArray_[index]);
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(detail, true);
}
