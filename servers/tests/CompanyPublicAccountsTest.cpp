// The company's public accounts on its web server, asked over HTTP as the client asks them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "oskit/foundation/JsonText.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebServer.h"

namespace {

// Sends requests to a running server as a query or a form, and catches in delivered what the
// server would send to users, so a test can check both the reply and who was sent what. Each test
// has a new company and server, so follows and white lists do not carry over.
class CompanyPublicAccountsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A delivery is recorded as sender, recipient, type and document; the fourth argument is
        // left out. Recording comes before the recipient is looked up, so delivered would also
        // hold a message to a user the company does not know, for which the hook answers false.
        server.publicAccounts().setDeliver([this](const std::string& from, const std::string& to, const std::string& type,
                                                  const std::string&, const std::string& document) {
            delivered.emplace_back(from, to, type, document);
            return company.userById(to) != nullptr;
        });
        ASSERT_TRUE(server.start());
    }

    using Fields = std::vector<std::pair<std::string, std::string>>;

    Fields session(const std::string& user)
    {
        return {{"uid", user}, {"authen", server.publicAccounts().authenOf(user)}, {"uname", "x"}, {"module", "appliance"}};
    }

    // GET puts the encoded fields in the query; any other method name posts them as a form body.
    // Without an answer the result is null and status keeps the caller's value, so a test that
    // starts it at 0 sees the failure.
    Json::Value ask(const std::string& method, const std::string& path, Fields fields, int* status = nullptr)
    {
        httplib::Client client("127.0.0.1", server.port());
        httplib::Params params;
        for (const auto& [name, value] : fields) params.emplace(name, value);
        const std::string encoded = httplib::detail::params_to_query_str(params);
        const auto result = method == "GET" ? client.Get((path + "?" + encoded).c_str())
                                            : client.Post(path.c_str(), encoded, "application/x-www-form-urlencoded");
        if (!result) return Json::Value();
        if (status) *status = result->status;
        return oskit::JsonText::parse(result->body).value_or(Json::Value());
    }

    // The session fields stay in front of the added ones; the share test counts on that order.
    Fields with(const std::string& user, Fields more)
    {
        Fields fields = session(user);
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    }

    CompanyDirectory company = CompanyDirectory::builtIn();
    CompanyWebServer server{company};
    std::vector<std::tuple<std::string, std::string, std::string, std::string>> delivered;
    const std::string api = "/ServiceAccount/ServiceAccApi/";
};

TEST_F(CompanyPublicAccountsTest, OnlyAUserWithTheirOwnCredentialIsAnswered)
{
    // The unknown user comes with the credential that authenOf gives for that very id, so it is
    // the user that is refused and not a mismatched credential.
    const std::vector<std::pair<const char*, Fields>> cases = {
        {"no user", {}},
        {"unknown user", {{"uid", "99999"}, {"authen", server.publicAccounts().authenOf("99999")}}},
        {"wrong credential", {{"uid", "10001"}, {"authen", "0000"}}},
        {"another user's credential", {{"uid", "10001"}, {"authen", server.publicAccounts().authenOf("10002")}}},
    };
    for (const auto& [name, fields] : cases) {
        int status = 0;
        const auto reply = ask("GET", api + "getServiceAccList", fields, &status);
        EXPECT_EQ(status, 403) << name;
        EXPECT_EQ(reply["status"].asString(), "0") << name;
    }
    // The same request with a matching user and credential has to pass, or the refusals above
    // could come from a server that refuses everything.
    int status = 0;
    EXPECT_EQ(ask("GET", api + "getServiceAccList", session("10001"), &status)["status"].asString(), "1");
    EXPECT_EQ(status, 200);
}

TEST_F(CompanyPublicAccountsTest, FollowingShowsInTheListAndBringsPublishedBlocks)
{
    // The news account is expected first in the list: the same entry reads 0 here and 1 once news
    // is followed.
    EXPECT_EQ(ask("GET", api + "getServiceAccList", session("10001"))["data"][0]["is_follow"].asString(), "0");
    EXPECT_EQ(ask("POST", api + "setServiceAccFollowStatus", with("10001", {{"account_id", "news"}, {"is_follow", "1"}}))["status"].asString(), "1");
    EXPECT_EQ(ask("POST", api + "setServiceAccFollowStatus", with("10001", {{"account_id", "nope"}, {"is_follow", "1"}}))["status"].asString(), "0");
    EXPECT_EQ(ask("GET", api + "getServiceAccList", session("10001"))["data"][0]["is_follow"].asString(), "1");
    EXPECT_EQ(ask("GET", api + "getServiceAccFollowStatus", with("10001", {{"account_id", "news"}}))["data"]["is_follow"].asString(), "1");
    EXPECT_EQ(ask("GET", api + "getServiceAccFollowStatus", with("10002", {{"account_id", "news"}}))["data"]["is_follow"].asString(), "0");
    EXPECT_EQ(ask("POST", api + "getServiceAccWhiteStatus", with("10002", {{"account_id", "finance"}}))["data"]["is_white"].asString(), "0");
    EXPECT_EQ(ask("POST", api + "getServiceAccWhiteStatus", with("10001", {{"account_id", "finance"}}))["data"]["is_white"].asString(), "1");

    Json::Value article(Json::objectValue);
    article["article_id"] = "a1";
    article["article_title"] = "Q&A <today>";
    article["article_intro"] = "Short";
    // Publishing is called on the server object and not over HTTP. 10001 is the one user this test
    // made a follower, so exactly one delivery is expected; the block id is compared with the
    // history below.
    const std::string block = server.publicAccounts().publish("news", {article}, 0);
    ASSERT_FALSE(block.empty());
    ASSERT_EQ(delivered.size(), 1u) << "only the follower gets it";
    EXPECT_EQ(std::get<0>(delivered[0]), "gzh:news");
    EXPECT_EQ(std::get<1>(delivered[0]), "10001");
    EXPECT_EQ(std::get<2>(delivered[0]), "3");
    EXPECT_NE(std::get<3>(delivered[0]).find("<app_code>gzh:news</app_code>"), std::string::npos);
    // The title goes into a marked-up document, so its ampersand and angle brackets must arrive as
    // entities.
    EXPECT_NE(std::get<3>(delivered[0]).find("Q&amp;A &lt;today&gt;"), std::string::npos);
    EXPECT_EQ(ask("GET", api + "getServiceAccHistoryArticleList",
                  with("10001", {{"account_id", "news"}, {"pager", "1"}, {"pager_size", "5"}}))["data"]["block_list"][0]["block_id"].asString(),
              block) << "the newest block leads the history";
}

TEST_F(CompanyPublicAccountsTest, AUserOffTheWhiteListCanNeitherFollowNorRead)
{
    Json::Value article(Json::objectValue);
    article["article_id"] = "f1";
    article["article_title"] = "Payroll dates";
    const std::string block = server.publicAccounts().publish("finance", {article}, 0);
    ASSERT_FALSE(block.empty());
    const Fields finance = {{"account_id", "finance"}};
    const Fields follow = {{"account_id", "finance"}, {"is_follow", "1"}};
    const Fields page = {{"account_id", "finance"}, {"pager", "1"}, {"pager_size", "5"}};
    const Fields articlePage = {{"account_id", "finance"}, {"article_id", "f1"}, {"block_id", block}};
    // The first entry names std::pair so that the element type can be deduced; the second is then
    // converted to it. Both users send the same requests, and the white list is what sets them
    // apart.
    for (const auto& [user, allowed] : {std::pair{"10001", true}, {"10002", false}}) {
        EXPECT_EQ(ask("GET", api + "getServiceAccMenuList", with(user, finance))["status"].asString(), allowed ? "1" : "0") << user;
        EXPECT_EQ(ask("GET", api + "getServiceAccHistoryArticleList", with(user, page))["data"]["block_list"].size(),
                  allowed ? 1u : 0u) << user;
        int status = 0;
        ask("GET", "/ServiceAccount/ServiceAccClient/getArticleDetail", with(user, articlePage), &status);
        EXPECT_EQ(status, allowed ? 200 : 404) << user;
        EXPECT_EQ(ask("POST", api + "setServiceAccFollowStatus", with(user, follow))["status"].asString(), allowed ? "1" : "0") << user;
        EXPECT_EQ(server.publicAccounts().follows(user, "finance"), allowed) << user;
        // Leaving also undoes the follow of 10001, so neither user follows finance when the white
        // list is changed below.
        const Fields leave = {{"account_id", "finance"}, {"is_follow", "0"}};
        EXPECT_EQ(ask("POST", api + "setServiceAccFollowStatus", with(user, leave))["status"].asString(), "1")
            << user << ": leaving is always allowed";
    }

    // Taken off the list after following: still a follower, but no longer sent new blocks.
    server.publicAccounts().setWhiteList("finance", {"10001", "10002"});
    for (const char* user : {"10001", "10002"}) ask("POST", api + "setServiceAccFollowStatus", with(user, follow));
    server.publicAccounts().setWhiteList("finance", {"10001"});
    EXPECT_TRUE(server.publicAccounts().follows("10002", "finance"));
    delivered.clear();
    ASSERT_FALSE(server.publicAccounts().publish("finance", {article}, 0).empty());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(std::get<1>(delivered[0]), "10001");
}

TEST_F(CompanyPublicAccountsTest, HistoryComesInPagesAndRefusesPagesThatCannotBe)
{
    const auto page = [&](const std::string& pager, const std::string& size) {
        return ask("GET", api + "getServiceAccHistoryArticleList",
                   with("10002", {{"account_id", "news"}, {"pager", pager}, {"pager_size", size}}));
    };
    // The columns are page, page size, expected status and number of blocks. News has 12 blocks,
    // so size 5 gives 5, 5, 2 and then an empty page. The huge page number is the largest signed
    // 64-bit value; times 50 it would overflow, yet it has to give an empty page like page 4. Page
    // 0 and sizes 0 and 51 are refused, while 50 still passes.
    const std::vector<std::tuple<std::string, std::string, std::string, unsigned>> cases = {
        {"1", "5", "1", 5}, {"2", "5", "1", 5}, {"3", "5", "1", 2}, {"4", "5", "1", 0},
        {"9223372036854775807", "50", "1", 0}, {"0", "5", "0", 0}, {"1", "0", "0", 0}, {"1", "51", "0", 0},
    };
    for (const auto& [pager, size, status, blocks] : cases) {
        const auto reply = page(pager, size);
        EXPECT_EQ(reply["status"].asString(), status) << pager << "/" << size;
        // If a refused reply has no data, the lookup reads as null, and the size of null is 0, so
        // one check serves both kinds of case.
        EXPECT_EQ(reply["data"]["block_list"].size(), blocks) << pager << "/" << size;
        if (status == "1") {
            EXPECT_EQ(reply["data"]["count"].asInt(), 12);
        }
    }
}

TEST_F(CompanyPublicAccountsTest, AShareGoesOutAsTheSignedInUsersOwnCard)
{
    const Fields card = {{"recver", "10002"}, {"app_code", "gzh:news"}, {"app_name", "Company News"},
                         {"title", "Week <1>"}, {"desc", "d"}, {"icon", "i"}, {"target", "http://t/?a=1&b=2"},
                         {"target_type", "1"}, {"ext_data", ""}};
    auto forged = with("10001", card);
    forged.emplace_back("sender", "10003");
    // The request is signed in as 10001 but names 10003 as sender. The refusal is read from
    // err_code in the reply, and nothing may have been delivered.
    EXPECT_EQ(ask("POST", "/api/message/send_url.html", forged)["err_code"].asInt(), 403);
    EXPECT_TRUE(delivered.empty());
    auto own = with("10001", card);
    own.emplace_back("sender", "10001");
    EXPECT_EQ(ask("POST", "/api/message/send_url.html", own)["err_code"].asInt(), 0);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(std::get<1>(delivered[0]), "10002");
    EXPECT_EQ(std::get<2>(delivered[0]), "5");
    EXPECT_NE(std::get<3>(delivered[0]).find("<target>http://t/?a=1&amp;b=2</target>"), std::string::npos);
    auto nobody = with("10001", card);
    nobody.emplace_back("sender", "10001");
    // Index 4 holds because session() puts four fields before the card and the card begins with
    // recver; sender was appended at the end and shifts nothing. The company does not know 99999,
    // for which the hook in SetUp answers false, and the sharer has to get 404.
    nobody[4].second = "99999";  // recver
    EXPECT_EQ(ask("POST", "/api/message/send_url.html", nobody)["err_code"].asInt(), 404);
}

TEST_F(CompanyPublicAccountsTest, AnArticlePageOffersItsAddressWithoutTheReadersIdentity)
{
    httplib::Client client("127.0.0.1", server.port());
    httplib::Params params;
    for (const auto& [name, value] : with("10001", {{"account_id", "news"}, {"article_id", "w3"}, {"block_id", "3"}})) {
        params.emplace(name, value);
    }
    const auto page = client.Get(("/ServiceAccount/ServiceAccClient/getArticleDetail?" + httplib::detail::params_to_query_str(params)).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<h1>Week 3 at the company</h1>"), std::string::npos);
    EXPECT_NE(page->body.find("startShareMenu"), std::string::npos);
    // The address keeps [uid] and [ssid] as literal placeholders and carries just the account,
    // article and block of the request.
    EXPECT_NE(page->body.find("uid=[uid]&ssid=[ssid]&account_id=news&article_id=w3&block_id=3"), std::string::npos);
    EXPECT_EQ(page->body.find("10001"), std::string::npos) << "the reader's id is not in what is shared";
    // Params is a multimap, so emplace alone would leave the old block_id beside the new one.
    // Article w3 was found in block 3; asking for it in block 4 must give 404.
    params.erase("block_id");
    params.emplace("block_id", "4");
    const auto missing = client.Get(("/ServiceAccount/ServiceAccClient/getArticleDetail?" + httplib::detail::params_to_query_str(params)).c_str());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404) << "the article is not in that block";
}

TEST_F(CompanyPublicAccountsTest, IconsAndCoversArePicturesAnImageToolReads)
{
    httplib::Client client("127.0.0.1", server.port());
    const auto folder = std::filesystem::path(testing::TempDir());
    for (const auto& [path, size] : {std::pair{"/ServiceAccount/icons/news.png", "120x120"}, {"/ServiceAccount/covers/w3.png", "640x320"}}) {
        const auto picture = client.Get(path);
        ASSERT_TRUE(picture) << path;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before identify reads it. The second round overwrites the same file.
        std::ofstream(folder / "picture.png", std::ios::binary) << picture->body;
        std::string output;
        // ImageMagick's identify prints width and height here, such as 120x120, with no line
        // break. Error text is joined in by 2>&1, so a missing tool or an unreadable picture shows
        // up in the failed comparison.
        const std::string command = "identify -format %wx%h " + (folder / "picture.png").string() + " 2>&1";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[256];
            // At the end of the output fread returns 0. The length n is passed to append because
            // the chunk is not null-terminated.
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
            ::pclose(pipe);
        }
        EXPECT_EQ(output, size) << path;
    }
    // Decoded, %2F is a slash, so the name asked for is ../secret.png, which must not be found.
    EXPECT_EQ(client.Get("/ServiceAccount/icons/..%2Fsecret.png")->status, 404);
}

}  // namespace
