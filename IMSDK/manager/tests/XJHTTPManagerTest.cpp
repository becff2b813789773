// The form poster against a local HTTP server over a real socket.

#include "IMSDK/manager/XJHTTPManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "testing/LocalHttpServer.h"

namespace {

// Both endings are counted instead of flagged, so an exchange that ends twice, or both ways, shows
// up in the numbers.
struct Outcome {
    int successes = 0;
    int failures = 0;
    Json::Value reply;
    std::string error;
    long status = 0;
};

class FormPosterTest : public ::testing::Test {
protected:
    // Posts and waits (bounded) for the one call that ends the exchange.
    Outcome post(const std::string& path, const Json::Value& form = Json::Value(Json::objectValue))
    {
        Outcome outcome;
        XJHTTPManager::manager().POST_parameters_success_failure(
            server.baseUrl() + path, form,
            [&](const oskit::HttpResponse& response, const Json::Value& reply) {
                ++outcome.successes;
                outcome.reply = reply;
                outcome.status = response.statusCode;
            },
            [&](const oskit::HttpResponse& response, const std::string& error) {
                ++outcome.failures;
                outcome.error = error;
                outcome.status = response.statusCode;
            });
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(sessiontest::pumpUntil([&] { return outcome.successes + outcome.failures > 0; }));
        // Runs what is still queued after the first callback, so that a second one would be
        // counted before the outcome is returned.
        oskit::MainQueue::runUntilIdle();
        return outcome;
    }

    void serve(const std::string& path, int status, const std::string& body)
    {
        // Status and body are captured by value: the handler is called after this method has
        // returned.
        server.routes().Post(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    oskit::VirtualClockScope clock{1'767'225'600'000'000};
    testkit::LocalHttpServer server;
};

TEST_F(FormPosterTest, PostsTheFieldsFormEncoded)
{
    // The handler runs on a thread of the server, so what it records is written and read under
    // this lock.
    std::mutex mutex;
    std::string method, contentType, body;
    server.routes().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        method = req.method;
        contentType = req.get_header_value("Content-Type");
        body = req.body;
        res.set_content("{\"ok\":1}", "application/json");
    });
    server.start();

    // Json::Value keeps its members sorted by key, so the body has "n" before "name" although it
    // is set last here. The value of "name" starts with the two UTF-8 bytes of one letter, and
    // each byte is escaped by itself. A space becomes %20, not a plus sign, in keys as well as
    // values.
    Json::Value form(Json::objectValue);
    form["cur sync"] = "a/b?c&d=e";
    form["name"] = "\xC3\xA9 -._~";
    form["n"] = 42;
    const Outcome outcome = post("/echo", form);

    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.reply["ok"].asInt(), 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    // Expected encodings from Python's urllib.parse.quote(value, safe='-._~').
    EXPECT_EQ(body, "cur%20sync=a%2Fb%3Fc%26d%3De&n=42&name=%C3%A9%20-._~");
}

TEST_F(FormPosterTest, EncodesEveryReservedCharacter)
{
    // Each character here must come out as a percent sign and two upper-case hex digits. The
    // separators &, =, / and ? are not in this list; the test above sends them inside a value.
    EXPECT_EQ(XJHTTPManager::mk_urlEncodedString("!*'();:@+$,#[]%\"<>\\^`{|} \t"),
              "%21%2A%27%28%29%3B%3A%40%2B%24%2C%23%5B%5D%25%22%3C%3E%5C%5E%60%7B%7C%7D%20%09");
    // An empty form gives an empty string, with no stray separator.
    EXPECT_EQ(XJHTTPManager::urlEncodedKeyValueStringFrom(Json::Value(Json::objectValue)), "");
}

// One answer of the server and how the poster must report it. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores. For a success the error is "", which
// is what an untouched Outcome holds.
struct ReplyCase {
    const char* name;
    int status;
    const char* body;
    bool success;
    const char* error;
};

class FormPosterReplyTest : public FormPosterTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(FormPosterReplyTest, OnlyA2xxJsonAnswerIsAReply)
{
    serve("/r", GetParam().status, GetParam().body);
    server.start();
    const Outcome outcome = post("/r");
    // Exactly one callback may end the exchange, whichever it is.
    EXPECT_EQ(outcome.successes + outcome.failures, 1);
    EXPECT_EQ(outcome.successes, GetParam().success ? 1 : 0);
    EXPECT_EQ(outcome.error, GetParam().error);
    // The status reaches the caller through the failure callback too, even when the body was
    // unusable.
    EXPECT_EQ(outcome.status, GetParam().status);
}

// The 404 case carries valid JSON and still fails with the status as its error, so a readable body
// doesn't rescue a bad status. With status 200 the body decides, and an empty one is reported
// differently from one that doesn't parse.
INSTANTIATE_TEST_SUITE_P(
    Answers, FormPosterReplyTest,
    ::testing::Values(ReplyCase{"JsonObject", 200, "{\"error_code\":0}", true, ""},
                      ReplyCase{"BareValue", 200, "true", true, ""},
                      ReplyCase{"EmptyBody", 200, "", false, "responseData is null"},
                      ReplyCase{"NotJson", 200, "<html>oops</html>", false, "responseData is not JSON"},
                      ReplyCase{"NotFoundWithJson", 404, "{\"error_code\":0,\"data\":[]}", false, "HTTP status 404"},
                      ReplyCase{"ServerError", 500, "{}", false, "HTTP status 500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormPosterTest, ABareTrueReachesTheCallerAsABoolean)
{
    serve("/t", 200, "true");
    server.start();
    const Outcome outcome = post("/t");
    ASSERT_EQ(outcome.successes, 1);
    // The type is checked by itself because asBool would also turn a number such as 1 into true.
    EXPECT_TRUE(outcome.reply.isBool());
    EXPECT_TRUE(outcome.reply.asBool());
}

TEST_F(FormPosterTest, AMissingAddressFailsAtOnceWithoutATask)
{
    int failures = 0;
    std::string error;
    // The failure callback has to run inside this call: nothing pumps the main queue before the
    // checks below.
    auto task = XJHTTPManager::manager().POST_parameters_success_failure(
        std::nullopt, Json::Value(Json::objectValue), [](const auto&, const auto&) { FAIL() << "no reply expected"; },
        [&](const oskit::HttpResponse&, const std::string& why) {
            ++failures;
            error = why;
        });
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(error, "url is null");
}

TEST_F(FormPosterTest, ASilentServerFailsAfterFifteenSecondsOfTheClock)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // The handler waits without a time limit until the test sets release, so no answer can arrive
    // before the clock has been moved.
    server.routes().Post("/slow", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        res.set_content("{}", "application/json");
    });
    server.start();

    int successes = 0, failures = 0;
    XJHTTPManager::manager().POST_parameters_success_failure(
        server.baseUrl() + "/slow", Json::Value(Json::objectValue), [&](const auto&, const auto&) { ++successes; },
        [&](const auto&, const auto&) { ++failures; });
    oskit::MainQueue::runUntilIdle();
    // The time is moved by hand to both sides of the limit: after 14999 ms the request is still
    // pending, and one more millisecond makes 15000 and fails it.
    oskit::MainQueue::advanceBy(14999);
    EXPECT_EQ(failures, 0);
    oskit::MainQueue::advanceBy(1);
    EXPECT_EQ(failures, 1);
    {
        // The handler must be let go before the test ends, since it waits on locals of this
        // function.
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    server.stop();
    // Gives a late answer the chance to be delivered; it must neither count as a success nor fail
    // the request a second time.
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
}

} // namespace
