// The company lookup against a local web service: the list of one opening, the replies it
// refuses, the detail rows and the picture "Send" posts.
#include <gtest/gtest.h>

#include <atomic>

#include "ZULPro/view/contants/CompanyDetailController.h"
#include "ZULPro/view/contants/CompanyDetalCell.h"
#include "ZULPro/view/contants/CompanyListController.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/net/HttpResponse.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "testing/LocalHttpServer.h"

namespace {

using oskit::ui::UITestDriver;

// The second company has no licence or tax code, which lets the detail test check how missing
// values are shown.
const char* const kCompanies =
    R"([{"entname":"Acme Ltd","licenceCode":"L-1","orgCode":"O-1","taxCode":"T-1"},{"entname":"Beta Co","orgCode":"O-2"}])";

// Runs a web server on this machine that answers with the fixture's body and content type and
// records each request. A test changes these two before it opens the list, then waits for the
// reply.
class CompanyLookupTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        server.routes().Get("/demo/test/tag.html", [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the server's own thread, hence the atomic counter. The key is
            // read only once the reply has reached the list.
            ++requests;
            lastKey = request.get_param_value("key");
            response.set_content(body, contentType);
        });
        server.start();
        // The controller finds the server through this setting, so it has to hold the port this
        // run was given.
        oskit::UserDefaults::standard()->setString(CompanyListController::SERVER_KEY,
                                                    "127.0.0.1:" + std::to_string(server.port()));
    }

    // The list goes first and the server last. The handler uses this fixture, so the server must
    // stop before the members are destroyed.
    void TearDown() override
    {
        list.reset();
        ContactsBoardFixture::TearDown();
        server.stop();
    }

    // Makes a new controller each time, so a second call is a second opening and not a return to
    // the first.
    void openList()
    {
        list = std::make_shared<CompanyListController>();
        stack->pushViewController_animated(list, false);
        advance(0);
        window->layoutIfNeeded();
    }

    testkit::LocalHttpServer server;
    std::atomic<int> requests{0};
    std::string lastKey;
    std::string body = kCompanies;
    std::string contentType = "text/html; charset=utf-8";
    std::shared_ptr<CompanyListController> list;
};

TEST_F(CompanyLookupTest, EachOpeningAsksOnceAndListsTheCompaniesUnfiltered)
{
    openList();
    ASSERT_TRUE(pumpUntil([&] { return list->companyArray().size() == 2; }));
    EXPECT_EQ(requests.load(), 1);
    // No key was stored in this test, so this is the one sent by default.
    EXPECT_EQ(lastKey, "xqe");
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "Beta Co");
    EXPECT_EQ(list->searchVC()->searchBar()->placeholder(), "Search");

    ASSERT_TRUE(UITestDriver::tap(*list->searchVC()->searchBar()->searchField()));
    ASSERT_TRUE(UITestDriver::typeText("Acme"));
    // "Acme" matches only one of the two names, so a count of 2 shows that the text was not
    // applied.
    EXPECT_EQ(list->tableView_numberOfRowsInSection(*list->tableView(), 0), 2) << "typing filters nothing";

    stack->popViewControllerAnimated(false);
    openList();
    ASSERT_TRUE(pumpUntil([&] { return list->companyArray().size() == 2; }));
    // The reopened list must ask again and not reuse the first reply.
    EXPECT_EQ(requests.load(), 2);
}

TEST_F(CompanyLookupTest, TheAccessKeyIsASettingSentAsOneEncodedValue)
{
    // A key holding the query's own separators stays one value.
    oskit::UserDefaults::standard()->setString(CompanyListController::ACCESS_KEY, "k 1&key=other#x");
    openList();
    ASSERT_TRUE(pumpUntil([&] { return list->companyArray().size() == 2; }));
    // The server decodes the query, so the full text comes back only if it was encoded. Sent raw,
    // "&" would end the value at "k 1".
    EXPECT_EQ(lastKey, "k 1&key=other#x");
}

TEST_F(CompanyLookupTest, RepliesOtherThanAnHtmlTypedJsonListChangeNothing)
{
    // Over the wire: the same list under another content type is not taken.
    contentType = "application/json";
    openList();
    // Waits for the end of loading, because a refused reply leaves no list to wait for.
    ASSERT_TRUE(pumpUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(requests.load(), 1);
    EXPECT_TRUE(list->companyArray().empty());

    auto reply = [](long status, std::string type, std::string body) {
        oskit::HttpResponse response;
        response.statusCode = status;
        response.headers.push_back({"Content-Type", std::move(type)});
        response.body = std::move(body);
        return response;
    };
    struct Case {
        oskit::HttpResponse response;
        bool taken;
    };
    // A reply is taken when its status is 200, its type is text/html in any letter case and with
    // any charset, and its body is a JSON list. Each refused case breaks one of these rules.
    const std::vector<Case> cases{
        {reply(200, "text/html", kCompanies), true},
        {reply(200, "TEXT/HTML ; charset=gbk", kCompanies), true},
        {reply(200, "text/plain", kCompanies), false},
        {reply(200, "text/html", "<html>not json</html>"), false},
        {reply(200, "text/html", R"({"entname":"one"})"), false},
        {reply(500, "text/html", kCompanies), false},
    };
    for (const auto& [response, taken] : cases) {
        EXPECT_EQ(CompanyListController::companiesOfReply(response).has_value(), taken) << response.body;
    }
    // Neither a numeric name nor a bare string makes the list fail: both still count as entries,
    // so the size stays 2.
    const auto mixed = CompanyListController::companiesOfReply(reply(200, "text/html", R"([{"entname":7},"x"])"));
    ASSERT_TRUE(mixed.has_value());
    ASSERT_EQ(mixed->size(), 2u);
    EXPECT_EQ((*mixed)[0].entname, "") << "a member that is no text stays empty";
}

TEST_F(CompanyLookupTest, DetailShowsTheFourRowsAndSendPostsThePictureOfTheWholeTable)
{
    openList();
    ASSERT_TRUE(pumpUntil([&] { return list->companyArray().size() == 2; }));
    // Row 1 is Beta Co, the company with the missing codes.
    tapRow(*list->tableView(), 1);
    advance(500);
    auto detail = std::dynamic_pointer_cast<CompanyDetailController>(stack->viewControllers().back());
    ASSERT_NE(detail, nullptr);
    window->layoutIfNeeded();
    // A code absent from the reply keeps its row and shows an empty value.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"企业名称:", "Beta Co"}, {"组织机构代码:", "O-2"}, {"纳税识别码:", ""}, {"工商营业执照:", ""}};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        auto* row = dynamic_cast<CompanyDetalCell*>(detail->tableView()->cellForRowAtIndexPath({0, long(n)}).get());
        ASSERT_NE(row, nullptr) << n;
        EXPECT_EQ(row->titleLabel()->text(), expected[n].first);
        EXPECT_EQ(row->detailLabel()->text(), expected[n].second);
    }
    EXPECT_EQ(detail->tableView_titleForHeaderInSection(*detail->tableView(), 0), "登记信息");

    std::shared_ptr<oskit::ui::UIImage> posted;
    // The observer writes to a local variable, so it is removed before the test ends.
    oskit::NotificationCenter::defaultCenter().addObserver(this, CompanyDetailController::SEND_NOTIFICATION, nullptr,
                                                           [&](const oskit::Notification& note) {
                                                               const auto* picture =
                                                                   std::any_cast<std::shared_ptr<oskit::ui::UIImage>>(&note.object);
                                                               // An object of another type leaves this null, and
                                                               // the check after the tap fails.
                                                               posted = picture ? *picture : nullptr;
                                                           });
    // A short screen scrolls the rows out of view; the picture still holds the whole table.
    const auto frame = detail->tableView()->frame();
    // The table is now lower than its content, so a picture of the visible part alone would come
    // out too short.
    detail->tableView()->setFrame({frame.origin, {frame.size.width, 60}});
    ASSERT_TRUE(UITestDriver::tapText("Send"));
    advance(500);
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_NE(posted, nullptr);
    EXPECT_DOUBLE_EQ(posted->size().height, detail->tableView()->contentSize().height);
    // Guards the check above: an empty table would also match its own content height.
    EXPECT_GE(posted->size().height, 4 * CompanyDetalCell::HEIGHT);
    EXPECT_EQ(detail->tableView()->frame().size.height, 60) << "the table is put back";
    EXPECT_EQ(stack->viewControllers().back(), detail) << "no chat below: the detail stays";
}

}  // namespace
