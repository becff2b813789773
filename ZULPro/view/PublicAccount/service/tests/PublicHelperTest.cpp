// The public-account client against a local web server over a real socket: what it sends, what
// it hands back, and what it shows when a reply is no JSON answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"

namespace {

// Points a signed-in session at a local server that keeps each request it gets and answers all of
// them with one reply. A test sets the reply, calls the shared client, pumps the main queue until
// the outcome shows, then looks at the requests kept or the tip on the window.
class PublicHelperTest : public SignedInScreenFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the session's login info is used below without a
        // check.
        SignedInScreenFixture::SetUp();
        // The server runs this handler while the test goes on, so the lock covers both the list of
        // requests and the reply that a test may be changing.
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            seen.push_back(request);
            response.set_content(replyBody, replyType);
        };
        // The pattern matches every path, so a request to a wrong address is still answered and
        // recorded; the tests check the paths themselves.
        server.routes().Get(".*", answer);
        server.routes().Post(".*", answer);
        server.start();
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setWebserver(server.baseUrl());
        // A space and two non-ASCII characters make one round of escaping tell apart from two; a
        // plain ASCII name would look the same either way.
        info->setUserName("张 三");
        info->setAuthen("abc");
        info->setAppid("app");
    }

    std::vector<httplib::Request> requests()
    {
        // Gives out a copy made under the lock, so a test can walk the list while more requests
        // arrive.
        std::lock_guard lock(mutex);
        return seen;
    }

    void answerWith(std::string body, std::string type)
    {
        // Body and type change under one lock, so no reply can mix an old body with a new type. A
        // request already sent but not yet handled gets the new reply, so wait for it to be
        // recorded before calling this.
        std::lock_guard lock(mutex);
        replyBody = std::move(body);
        replyType = std::move(type);
    }

    // The text the server read for a field, after its own one decoding.
    static std::string field(const httplib::Request& request)
    {
        // A GET has its fields in the query and a POST has them in its form body. The body is
        // parsed here by hand so that both come out decoded exactly once; a field that is missing
        // reads as empty.
        if (request.method == "GET") return request.get_param_value("uname");
        httplib::Params fields;
        httplib::detail::parse_query_text(request.body, fields);
        return fields.count("uname") ? fields.find("uname")->second : "";
    }

    // Each operation once, answered.
    void sendEveryOperation()
    {
        int answers = 0;
        // Takes its argument generically because the operations hand back different types.
        const auto count = [&](const auto&) { ++answers; };
        helper.getAllPublicsWithCompletedBlock(count);
        helper.getPublicMenuModelWithPublicID_CompeletedWithBlock("a1", count);
        helper.getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted("a1", 2, 5, count);
        helper.cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock("a1", "1", count);
        helper.getPublicStatusWithPublicID_StatusBlock("a1", count);
        helper.getPublicWhiteStatusWithPublicID_StatusBlock("a1", count);
        helper.sharePulicArticleWithAppCode_andAppName_andTitle_andDesc_andIcon_andTarget_ToUser_CompeletedWithBlock(
            "gzh:a1", "News", "T", "D", "I", "http://t", "10002", count);
        // A failed assertion leaves only this helper, not the test that called it, so a caller has
        // to check for a fatal failure before it relies on the seven requests.
        ASSERT_TRUE(pumpUntil([&] { return answers == 7; }));
    }

    std::string failureTip() const
    {
        // Empty means either no tip at all or a tip of another kind, so a test that expects an
        // empty text only rules out a failure tip.
        const auto tip = oskit::ui::UITipsView::currentInView(*window);
        return tip && tip->kind() == oskit::ui::UITipsKind::failure ? tip->text() : "";
    }

    testkit::LocalHttpServer server;
    std::mutex mutex;
    std::vector<httplib::Request> seen;
    // One body serves all seven operations: the status reads as success and the data holds both
    // flags.
    std::string replyBody = R"({"status":"1","data":{"is_follow":"1","is_white":"1"}})";
    std::string replyType = "application/json; charset=utf-8";
    // The same client object serves every test here, so the tests steer it through the login info
    // and the server's reply.
    PublicHelper& helper = PublicHelper::shareInstance();
};

TEST_F(PublicHelperTest, TheUserNameIsEscapedTwiceOnlyWhereTheServerExpectsIt)
{
    // Ends the test when an answer is missing, as the map below would then lack entries and give
    // misleading failures.
    ASSERT_NO_FATAL_FAILURE(sendEveryOperation());
    std::map<std::string, std::string> names;
    // Each operation has a path of its own, so keying by path loses none of the seven.
    for (const auto& request : requests()) names[request.path] = field(request);
    const std::string api = "/ServiceAccount/ServiceAccApi/";
    // What is left of a name escaped twice once the server has decoded it once: %25E5 on the wire
    // becomes %E5. Each of the two characters gives three bytes and the space gives %20.
    const std::string escaped = "%E5%BC%A0%20%E4%B8%89";
    // Indexing the map with a path that was never asked for gives an empty name, so these lines
    // also fail when an operation goes to another address.
    EXPECT_EQ(names[api + "getServiceAccList"], "张 三");
    EXPECT_EQ(names[api + "getServiceAccMenuList"], "张 三");
    EXPECT_EQ(names[api + "getServiceAccHistoryArticleList"], "张 三");
    EXPECT_EQ(names[api + "setServiceAccFollowStatus"], escaped);
    EXPECT_EQ(names[api + "getServiceAccFollowStatus"], escaped);
    EXPECT_EQ(names[api + "getServiceAccWhiteStatus"], escaped);
    EXPECT_EQ(names["/api/message/send_url.html"], escaped);
    for (const auto& request : requests()) {
        const bool share = request.path == "/api/message/send_url.html";
        const std::string module =
            request.method == "GET" ? request.get_param_value("module") : (request.body.find("module=appliance") != std::string::npos ? "appliance" : "");
        // The share request must carry no module field, while the other six must; the path in the
        // message tells which one broke the rule.
        EXPECT_EQ(module, share ? "" : "appliance") << request.path;
        if (request.path == api + "getServiceAccHistoryArticleList") {
            // The page and its size are the 2 and 5 passed in by sendEveryOperation.
            EXPECT_EQ(request.get_param_value("pager"), "2");
            EXPECT_EQ(request.get_param_value("pager_size"), "5");
        }
    }
}

TEST_F(PublicHelperTest, TheSessionCredentialTravelsWithEveryRequestButNeverIntoTheLog)
{
    // Long and unusual, so that finding it in a log line cannot be chance, as it could be with the
    // short value from SetUp.
    const std::string credential = "c0ffee5e55101d";
    LoginModel::sharedInstance()->loginInfo()->setAuthen(credential);
    // Every level on, so that no debug line can hide it.
    const auto level = oskit::Logger::shared().level();
    oskit::Logger::shared().setLevel(oskit::LogLevel::Verbose);
    oskit::LogCapture log;
    sendEveryOperation();
    // The level is put back before any assertion can leave the test, otherwise a failure would
    // leave the shared logger at Verbose for the tests after it.
    oskit::Logger::shared().setLevel(level);
    // The assertion inside sendEveryOperation returns only from that helper, so its failure is
    // picked up here.
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& request : requests()) {
        httplib::Params fields;
        httplib::detail::parse_query_text(request.body, fields);
        // The credential is looked for where each method carries its fields, and a missing one
        // reads as empty and so fails the comparison.
        const std::string sent = request.method == "GET" ? request.get_param_value("authen")
                                                         : (fields.count("authen") ? fields.find("authen")->second : "");
        EXPECT_EQ(sent, credential) << request.path;
    }
    for (const auto& line : log.messages()) EXPECT_EQ(line.find(credential), std::string::npos) << line;
}

TEST_F(PublicHelperTest, WithoutASessionNothingIsSentAndNothingCallsBack)
{
    // All seven operations are called without login info; each must return quietly, with neither a
    // request nor a callback.
    LoginModel::sharedInstance()->setLoginInfo(nullptr);
    bool called = false;
    const auto mark = [&](const auto&) { called = true; };
    helper.getAllPublicsWithCompletedBlock(mark);
    helper.getPublicMenuModelWithPublicID_CompeletedWithBlock("a1", mark);
    helper.cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock("a1", "1", mark);
    helper.getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted("a1", 1, 5, mark);
    helper.getPublicStatusWithPublicID_StatusBlock("a1", mark);
    helper.getPublicWhiteStatusWithPublicID_StatusBlock("a1", mark);
    helper.sharePulicArticleWithAppCode_andAppName_andTitle_andDesc_andIcon_andTarget_ToUser_CompeletedWithBlock(
        "", "", "", "", "", "", "", mark);
    // Runs whatever the calls may have queued, so that a late callback would be seen by the checks
    // below.
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(requests().empty());
}

TEST_F(PublicHelperTest, AReplyThatIsNoJsonAnswerFailsWithItsTip)
{
    // The body is valid JSON and only the content type is wrong, so the type alone must make the
    // request fail.
    answerWith(R"({"status":"1"})", "text/html");
    bool called = false;
    helper.getAllPublicsWithCompletedBlock([&](const PubListModel&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return !failureTip().empty(); }));
    EXPECT_EQ(failureTip(), "Request failed");
    // The tip has to go before the next call, or the next wait would end at once on the old one.
    oskit::ui::UITipsView::dismissInView(*window);
    helper.cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock("a1", "1", [&](const Json::Value&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return !failureTip().empty(); }));
    EXPECT_EQ(failureTip(), "Operation failed");
    oskit::ui::UITipsView::dismissInView(*window);
    // The status requests fail without a word.
    helper.getPublicStatusWithPublicID_StatusBlock("a1", [&](const Json::Value&) { called = true; });
    // The list, follow and status requests make three. With no tip to wait for, the count shows
    // that the server has handled the last one, so the change of reply below cannot reach it.
    ASSERT_TRUE(pumpUntil([&] { return requests().size() == 3; }));
    // Now the other way round: the type is right and the body does not parse.
    answerWith("{broken", "application/json");
    helper.getAllPublicsWithCompletedBlock([&](const PubListModel&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return !failureTip().empty(); }));
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(PublicHelperTest, AHistoryPageThatNeverGetsAnAnswerFailsWhenItsTimeRunsOut)
{
    // With a virtual clock the test can run out the request's time without really waiting for it.
    oskit::VirtualClockScope clock;
    // A server that takes the connection and never says a word.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroing the address leaves the port at 0, which makes bind pick a free one; getsockname
    // reads the chosen port back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The port is held in network byte order, so it is turned round before it becomes part of the
    // address.
    LoginModel::sharedInstance()->loginInfo()->setWebserver("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    bool answered = false;
    bool failed = false;
    helper.getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted(
        "a1", 1, 5, [&](const HistoryArticle&) { answered = true; }, [&] { failed = true; });
    // Work already queued is run while the clock stands still, which shows that the failure comes
    // from the time passing and not from the call itself.
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(failed);
    advance(60'000);
    // The caller's failure handler must run and the tip must show; the answer handler must stay
    // silent.
    EXPECT_TRUE(pumpUntil([&] { return failed; }));
    EXPECT_FALSE(answered);
    EXPECT_EQ(failureTip(), "Request failed");
    ::close(listener);
}

TEST_F(PublicHelperTest, ARefusedFollowStillReachesItsCaller)
{
    answerWith(R"({"status":"0","err_msg":"no"})", "application/json");
    // Starts empty so that a callback given a null value can still be told from no callback at
    // all.
    std::optional<Json::Value> status;
    helper.cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock("a1", "1", [&](const Json::Value& value) { status = value; });
    ASSERT_TRUE(pumpUntil([&] { return status.has_value(); }));
    // The status 0 counts as a failure elsewhere, yet the caller gets it as it is, and no failure
    // tip is put up on its behalf.
    EXPECT_EQ(status->asString(), "0");
    EXPECT_EQ(failureTip(), "");
}

TEST_F(PublicHelperTest, TheHistoryAddressIsEscapedAfterTheServerIsPutIn)
{
    // The server address itself holds non-ASCII characters and a space, so the request only works
    // if the escaping also covers the part taken from the session.
    LoginModel::sharedInstance()->loginInfo()->setWebserver(server.baseUrl() + "/公司 web");
    bool answered = false;
    helper.getPublicHistoryArticleModelWithAccounid_WithPage_andPageSize_HistroyArticleCompleted(
        "a1", 1, 5, [&](const HistoryArticle&) { answered = true; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
    ASSERT_EQ(requests().size(), 1u);
    // The target is the address as it came over the wire, not decoded as the path is, so the
    // escapes can be compared directly; the query after the question mark is cut off.
    EXPECT_EQ(requests()[0].target.substr(0, requests()[0].target.find('?')),
              "/%E5%85%AC%E5%8F%B8%20web/ServiceAccount/ServiceAccApi/getServiceAccHistoryArticleList");
}

// Needs no session or server: the address is built from the three values alone, and the names in
// brackets stay in it as literal text.
TEST(PublicArticleAddress, KeepsTheSessionPlaceholdersForTheWebScreen)
{
    EXPECT_EQ(PublicHelper::articleAddress("a1", "7", "3"),
              "[webserver]/ServiceAccount/ServiceAccClient/getArticleDetail?authen=[authen]&app_id=[appid]&uname=[uname]"
              "&uid=[uid]&ssid=[ssid]&account_id=a1&article_id=7&block_id=3&module=appliance");
    // Empty values keep their keys, so the shape of the query does not change.
    EXPECT_EQ(PublicHelper::articleAddress("", "", ""),
              "[webserver]/ServiceAccount/ServiceAccClient/getArticleDetail?authen=[authen]&app_id=[appid]&uname=[uname]"
              "&uid=[uid]&ssid=[ssid]&account_id=&article_id=&block_id=&module=appliance");
    // The & and # inside a value become %26 and %23, so it can neither add a second account_id nor
    // cut the address short. A value that looks like a placeholder becomes %5Bauthen%5D and is no
    // longer one.
    EXPECT_EQ(PublicHelper::articleAddress("a 1", "7&account_id=other#x", "[authen]"),
              "[webserver]/ServiceAccount/ServiceAccClient/getArticleDetail?authen=[authen]&app_id=[appid]&uname=[uname]"
              "&uid=[uid]&ssid=[ssid]&account_id=a%201&article_id=7%26account_id%3Dother%23x&block_id=%5Bauthen%5D"
              "&module=appliance")
        << "each value is encoded on its own";
}

}  // namespace
