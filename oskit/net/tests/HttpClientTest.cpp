/*
 * Runs HttpClient against servers inside the test process and checks what reaches its callbacks:
 * answers, errors, progress and files on disk. Route handlers and scripted peers play the far end,
 * while the test thread pumps the main queue, which delivers completions. Time comes from a
 * virtual clock, so the timeout test advances it by hand instead of waiting. Tests that hold back
 * an answer release it themselves. The last test stands apart and compares form encoding with
 * Python's.
 */
#include "oskit/net/HttpClient.h"

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/net/FormEncoding.h"
#include "testing/LocalHttpServer.h"
#include "testing/ScriptedTcpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

using oskit::HttpClient;
using oskit::HttpError;
using oskit::HttpRequest;
using oskit::HttpResponse;
using oskit::MainQueue;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<oskit::VirtualClock>();
        oskit::Clock::install(clock);
    }
    void TearDown() override
    {
        // The server stops first, so whatever its last connections have posted by then is run by
        // the drain below, while the virtual clock is still in place.
        server.stop();
        MainQueue::runUntilIdle();
        oskit::Clock::install(nullptr);
    }

    // Sends and runs the main loop until the one completion has run.
    HttpResponse exchange(HttpRequest request)
    {
        int completions = 0;
        HttpResponse outcome;
        client.send(std::move(request), [&](const HttpResponse& response) {
            ++completions;
            outcome = response;
        });
        EXPECT_TRUE(MainQueue::runLoop().runUntil([&] { return completions > 0; }, std::chrono::seconds(60)));
        // The callback writes to locals of this function by reference, so the queue is drained
        // before they go; a second completion would make the count 2.
        MainQueue::runUntilIdle();
        EXPECT_EQ(completions, 1);
        return outcome;
    }

    std::shared_ptr<oskit::VirtualClock> clock;
    testkit::LocalHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, PostsAFormAndReadsTheJsonReplyWithItsHeaders)
{
    server.routes().Post("/imapp/depts", [](const httplib::Request& request, httplib::Response& reply) {
        reply.set_header("X-Seen-Type", request.get_header_value("Content-Type"));
        reply.set_content("{\"echo\":\"" + request.body + "\",\"n\":1}", "application/json");
    });
    server.start();

    HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl() + "/imapp/depts";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The & inside the first value becomes %26, while the & joining the pairs stays bare;
    // otherwise the server would see a third field, c.
    request.body = oskit::FormEncoding::encode({{"uid", "a b&c"}, {"cur_sync_id", "7"}});
    HttpResponse response = exchange(request);

    ASSERT_FALSE(response.error);
    EXPECT_EQ(response.statusCode, 200);
    // Asked for in lower case, though the handler sets X-Seen-Type: the lookup ignores case.
    EXPECT_EQ(response.header("x-seen-type"), "application/x-www-form-urlencoded");
    auto json = response.json();
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["echo"].asString(), "uid=a%20b%26c&cur_sync_id=7");
}

TEST_F(HttpClientTest, ErrorStatusAndNonJsonBodyArriveAsAnAnswer)
{
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& reply) {
        reply.status = 404;
        reply.set_content("<html>not here</html>", "text/html");
    });
    server.start();
    HttpRequest request;
    request.url = server.baseUrl() + "/missing";
    HttpResponse response = exchange(request);
    // A 404 is still a complete exchange, so error stays unset and the caller has to look at
    // statusCode. json() yields nothing for the HTML body.
    ASSERT_FALSE(response.error);
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_FALSE(response.json());
    EXPECT_EQ(response.header("Content-Type"), "text/html");
}

// A route that answers only once the test releases it.
class HeldRoute {
public:
    // The handler keeps a bare this and runs on the server's thread, so the object has to outlive
    // it: release, then stop the server, then let the object go.
    HeldRoute(testkit::LocalHttpServer& server, const std::string& path)
    {
        server.routes().Get(path, [this](const httplib::Request&, httplib::Response& reply) {
            std::unique_lock lock(mutex_);
            // The predicate is checked before sleeping, so a release that comes ahead of the
            // request is not lost, and a spurious wake-up goes back to waiting.
            released_.wait(lock, [this] { return done_; });
            reply.set_content("late", "text/plain");
        });
    }
    ~HeldRoute() { release(); }

    void release()
    {
        {
            // done_ changes under the mutex, so the change cannot slip between the handler's check
            // and its sleep. It is never reset: once released, the route answers later requests at
            // once.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutOnTheVirtualClock)
{
    HeldRoute slow(server, "/slow");
    server.start();

    int completions = 0;
    HttpResponse outcome;
    HttpRequest request;
    request.url = server.baseUrl() + "/slow";
    request.timeoutSeconds = 15;
    client.send(request, [&](const HttpResponse& response) {
        ++completions;
        outcome = response;
    });
    MainQueue::runUntilIdle();
    // timeoutSeconds of 15 is 15000 ms of virtual time: after 14999 ms nothing may have completed,
    // and 1 ms more has to bring the timeout.
    MainQueue::advanceBy(14999);
    EXPECT_EQ(completions, 0);
    MainQueue::advanceBy(1);
    ASSERT_EQ(completions, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::TimedOut);

    // With the timeout already reported, the handler is let go and the queue drained again, so a
    // second completion would raise the count to 2.
    slow.release();
    server.stop();
    MainQueue::runUntilIdle();
    EXPECT_EQ(completions, 1) << "the late answer is not reported";
}

TEST_F(HttpClientTest, CancelEndsTheTaskOnce)
{
    HeldRoute hold(server, "/hold");
    server.start();
    int completions = 0;
    HttpResponse outcome;
    HttpRequest request;
    request.url = server.baseUrl() + "/hold";
    auto task = client.send(request, [&](const HttpResponse& response) {
        ++completions;
        outcome = response;
    });
    task->cancel();
    task->cancel();
    // The route is held until after the checks, so no answer can be what ends the task.
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return completions > 0; }, std::chrono::seconds(60)));
    MainQueue::runUntilIdle();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::Cancelled);
    hold.release();
    server.stop();
}

TEST_F(HttpClientTest, MultipartUploadCarriesFieldsAndFiles)
{
    server.routes().Post("/api/pan/upload_by_group.html", [](const httplib::Request& request, httplib::Response& reply) {
        const auto& field = request.get_file_value("groupid");
        const auto& file = request.get_file_value("file");
        reply.set_content(field.content + "|" + file.filename + "|" + file.content_type + "|" + file.content, "text/plain");
    });
    server.start();

    const auto path = std::filesystem::temp_directory_path() / ("upload-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << "file body";
    HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl() + "/api/pan/upload_by_group.html";
    // The first part sends its inline value; the second leaves the value empty and takes its
    // content from the path. The given notes.txt goes out as the file name instead of the name on
    // disk.
    request.multipart = {{"groupid", "42", {}, {}, {}},
                         {"file", "", path.string(), std::string("notes.txt"), std::string("text/plain")}};
    HttpResponse response = exchange(request);
    std::filesystem::remove(path);
    ASSERT_FALSE(response.error);
    EXPECT_EQ(response.body, "42|notes.txt|text/plain|file body");
}

TEST_F(HttpClientTest, DownloadsToAFileWithProgress)
{
    const std::string content(300000, 'z');
    server.routes().Get("/big", [&](const httplib::Request&, httplib::Response& reply) {
        reply.set_content(content, "application/octet-stream");
    });
    server.start();
    const auto path = std::filesystem::temp_directory_path() / ("download-" + std::to_string(::getpid()));

    std::int64_t lastReceived = 0;
    int completions = 0;
    HttpResponse outcome;
    HttpRequest request;
    request.url = server.baseUrl() + "/big";
    request.downloadPath = path.string();
    client.send(
        request,
        [&](const HttpResponse& response) {
            ++completions;
            outcome = response;
        },
        [&](std::int64_t received, std::int64_t) { lastReceived = received; });
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return completions > 0; }, std::chrono::seconds(60)));
    ASSERT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.body.empty());
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), content);
    // Progress reports running totals, not chunk sizes, so the last one is the full 300000.
    EXPECT_EQ(lastReceived, static_cast<std::int64_t>(content.size()));
    // The data is gathered under the .download name; after success only the final path remains.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".download"));
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, CancelledDownloadLeavesNoPartAndAnErrorPageKeepsTheOldFile)
{
    // Half the body, then the server waits until the test lets it go on.
    // Shared with the server's thread, which may still be on its way out after the test's last line.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
    };
    auto gate = std::make_shared<Gate>();
    server.routes().Get("/half", [gate](const httplib::Request&, httplib::Response& reply) {
        // 200000 bytes are announced. The call at offset 0 writes the first 100000; the next one
        // blocks on the gate and then returns false, which makes the server give up the response
        // unfinished.
        reply.set_content_provider(200000, "application/octet-stream", [gate](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(100000, 'h').data(), 100000);
            std::unique_lock lock(gate->mutex);
            gate->released.wait(lock, [&] { return gate->release; });
            return false;
        });
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& reply) {
        reply.status = 404;
        reply.set_content("<html>not here</html>", "text/html");
    });
    server.start();
    const auto path = std::filesystem::temp_directory_path() / ("cancelled-" + std::to_string(::getpid()));
    // Stands for an earlier download; both the cancel and the 404 below have to leave it as it is.
    std::ofstream(path) << "older copy";

    std::int64_t received = 0;
    int completions = 0;
    HttpResponse outcome;
    HttpRequest request;
    request.url = server.baseUrl() + "/half";
    request.downloadPath = path.string();
    auto task = client.send(
        request,
        [&](const HttpResponse& response) {
            ++completions;
            outcome = response;
        },
        [&](std::int64_t bytes, std::int64_t) { received = bytes; });
    // Waiting for the first half puts the cancel in the middle of the body, with the server still
    // blocked on the gate.
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return received >= 100000; }, std::chrono::seconds(60)));
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".download"));
    task->cancel();
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return completions > 0; }, std::chrono::seconds(60)));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".download")) << "gone before the completion ran";
    {
        std::lock_guard lock(gate->mutex);
        gate->release = true;
    }
    gate->released.notify_all();

    request.url = server.baseUrl() + "/missing";
    const HttpResponse missing = exchange(request);
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(missing.statusCode, 404);
    std::ifstream in(path);
    // The extra parentheses keep this from being parsed as a function declaration; {} is the
    // end-of-stream iterator.
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "older copy");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".download"));
    std::filesystem::remove(path);
}

TEST_F(HttpClientTest, BrokenPeersEndWithATransportError)
{
    struct Case {
        const char* name;
        std::string reply;  // empty: nobody listens
        bool cannotConnect;
        std::size_t maxBodyBytes = 64u << 20;
    };
    // The truncated row delivers 5 of its 100 announced bytes, the last row 11 bytes against a
    // bound of 10.
    const Case cases[] = {
        {"refused", "", true},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\":", false},
        {"garbage", "this is not http\r\n\r\n", false},
        {"body beyond the bound", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world", false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testkit::ScriptedTcpPeer> peer;
        std::uint16_t port = testkit::ScriptedTcpPeer::unusedPort();
        if (!c.reply.empty()) {
            peer = std::make_unique<testkit::ScriptedTcpPeer>();
            // Reading one byte first means the reply follows the start of the request. The close
            // then ends the truncated body instead of leaving the client waiting for the other 95
            // bytes.
            peer->readExactly(1).send(c.reply).close();
            peer->start();
            port = peer->port();
        }
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(port) + "/x";
        request.maxBodyBytes = c.maxBodyBytes;
        HttpResponse response = exchange(request);
        ASSERT_TRUE(response.error);
        EXPECT_EQ(response.error->kind, HttpError::Kind::Transport);
        EXPECT_EQ(response.error->cannotConnect, c.cannotConnect);
        // Bytes that did arrive before the failure are not handed on along with the error.
        EXPECT_TRUE(response.body.empty());
    }
}

TEST(FormEncoding, EncodesEverythingButTheUnreservedCharactersLikePython)
{
    const std::string samples[] = {"a b&c/d", "~-._AZaz09", "中文=?", "100%+;:,'\"<>#\n", ""};
    for (const std::string& sample : samples) {
        // The sample travels in a file, not on the command line, so the shell cannot alter its
        // quotes, spaces or newline.
        const std::string file = std::filesystem::temp_directory_path() / ("form-" + std::to_string(::getpid()));
        std::ofstream(file, std::ios::binary) << sample;
        // quote leaves / alone by default; naming safe replaces that default, so / has to become
        // %2F. Reading the file as bytes makes it encode multi-byte characters byte by byte.
        const std::string command = "python3 -c \"import sys,urllib.parse;"
                                    "sys.stdout.write(urllib.parse.quote(open(sys.argv[1],'rb').read(),safe='-._~'))\" " + file;
        std::string expected;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) expected.append(buffer, n);
            ::pclose(pipe);
        }
        std::filesystem::remove(file);
        EXPECT_EQ(oskit::FormEncoding::percentEncode(sample), expected) << sample;
    }
    // A fixed answer that does not depend on python3: a space is %20, not +.
    EXPECT_EQ(oskit::FormEncoding::percentEncode("a b"), "a%20b");
}

}  // namespace
