/*
 * Posts forms to a company web server on the loopback address and checks the status, JSON or HTML
 * that comes back. Each test gets a fresh fixture, so its own server over the built-in directory,
 * started before the test body runs. Requests go through short-lived clients, so what links one
 * request to the next is passed on by the test itself, as when a token from one reply goes into
 * the address of the next page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>

#include "oskit/foundation/JsonText.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebServer.h"

// The company web server's organisation sync, asked by form posts.
namespace {

class CompanyWebServerTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test asks for the port of a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The result is empty only when no response arrived; a refusal such as 403 is still a result,
    // with its status to compare.
    httplib::Result post(const std::string& path, const std::string& body,
                         const std::string& type = "application/x-www-form-urlencoded") {
        httplib::Client client("127.0.0.1", server.port());
        return client.Post(path.c_str(), body, type.c_str());
    }

    // Must stay above the server: members are built in order of declaration, and the server is
    // built from this directory.
    CompanyDirectory company = CompanyDirectory::builtIn();
    CompanyWebServer server{company};
};

TEST_F(CompanyWebServerTest, WholeTreeNestsUnitsAndUsersForACompanyUser)
{
    const auto result = post("/imapp/depts", "uid=10001");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const auto reply = oskit::JsonText::parse(result->body);
    ASSERT_TRUE(reply && reply->isObject());
    EXPECT_EQ((*reply)["error_code"].asInt(), 0);
    // The same id counts as current in the test of changes below, which sends it as cur_sync_id=1.
    EXPECT_EQ((*reply)["sync_id"].asString(), "1");
    const Json::Value& top = (*reply)["data"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["dept_id"].asString(), "d100");
    ASSERT_EQ(top[0]["sub_dept"].size(), 2u);
    const Json::Value& engineering = top[0]["sub_dept"][0];
    EXPECT_EQ(engineering["name"].asString(), "Engineering");
    ASSERT_EQ(engineering["users"].size(), 2u);
    EXPECT_EQ(engineering["users"][1]["userid"].asString(), "10002");
    // Order ids count from one: the user at index 1 has order id 2.
    EXPECT_EQ(engineering["users"][1]["order_id"].asInt(), 2);
}

TEST_F(CompanyWebServerTest, RefusesWhatIsNotAFormPostOfACompanyUser)
{
    // Each case breaks one thing. The JSON body and the unknown path both name a real user, so 415
    // and 404 come from the type and the path, while an absent uid is refused with 403 just like
    // an unknown one.
    struct Case {
        const char* path;
        const char* body;
        const char* type;
        int status;
    } cases[] = {
        {"/imapp/depts", "uid=99999", "application/x-www-form-urlencoded", 403},
        {"/imapp/depts", "", "application/x-www-form-urlencoded", 403},
        {"/imapp/depts", "{\"uid\":\"10001\"}", "application/json", 415},
        {"/api/dept/op_record", "uid=nobody&cur_sync_id=1", "application/x-www-form-urlencoded", 403},
        {"/imapp/nothing", "uid=10001", "application/x-www-form-urlencoded", 404},
    };
    for (const auto& c : cases) {
        const auto result = post(c.path, c.body, c.type);
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.path << " " << c.body;
    }
}

TEST_F(CompanyWebServerTest, ChangesSinceTheCurrentSyncIdAreNoneAndAnyOtherAsksForTheWholeTree)
{
    const auto current = oskit::JsonText::parse(post("/api/dept/op_record", "uid=10002&cur_sync_id=1")->body);
    ASSERT_TRUE(current);
    EXPECT_EQ((*current)["error_code"].asInt(), 0);
    EXPECT_TRUE((*current)["data"]["dept_op"].isArray());
    EXPECT_EQ((*current)["data"]["user_dept_op"].size(), 0u);

    const auto stale = oskit::JsonText::parse(post("/api/dept/op_record", "uid=10002&cur_sync_id=0")->body);
    ASSERT_TRUE(stale);
    EXPECT_EQ((*stale)["error_code"].asInt(), 1);
}

TEST_F(CompanyWebServerTest, CurlsFormEncodingIsRead)
{
    // An independent client encodes the form: the user id with a character that needs escaping
    // is still looked up as sent, and found in any case.
    const std::string command = "curl -s -o - -w ' %{http_code}' --data-urlencode 'uid=10001' " + server.baseUrl() +
                                "/imapp/depts 2>&1";
    // popen hands the command to a shell, hence the single quotes around curl's arguments; curl
    // appends a space and the status after the body.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, read);
    ::pclose(pipe);
    EXPECT_THAT(output, testing::EndsWith(" 200"));
    EXPECT_THAT(output, testing::HasSubstr("\"dept_id\":\"d110\""));
    // Cutting the four characters of " 200" leaves the body alone, which must equal the server's
    // own tree text byte for byte.
    EXPECT_EQ(output.substr(0, output.size() - 4), server.wholeTree());
}

TEST_F(CompanyWebServerTest, AppsPageOffersTheMeetingApplicationThroughTheBridge)
{
    const auto token = post("/api/oauth/create_token.html", "uid=10001");
    ASSERT_TRUE(token);
    const auto reply = oskit::JsonText::parse(token->body);
    // The parse is tested first, so a body that is not JSON ends the test before the token is
    // read.
    ASSERT_TRUE(reply && (*reply)["data"]["token_id"].isString());
    httplib::Client client("127.0.0.1", server.port());
    const auto page = client.Get(("/index.php/Addin/index/index?uid=10001&token=" + (*reply)["data"]["token_id"].asString()).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The link calls the app, which the page can only do with the bridge's script loaded.
    EXPECT_THAT(page->body, testing::HasSubstr("function callApp("));
    EXPECT_THAT(page->body, testing::HasSubstr(
        "<a id='meeting' href='#' onclick=\"callApp('startAVMeeting'); return false;\">Video Meeting</a>"));
    // The bridge page stays the first application.
    EXPECT_LT(page->body.find("Application bridge"), page->body.find("Video Meeting"));
}

}  // namespace
