/*
 * Runs web views on the real engine against HTTP servers on the loopback address. A test starts a
 * load or a script, then pumps the main queue until the recorded events or the completion have
 * arrived, since results come back there. A load normally leaves two events, a start and then a
 * finish or a failure, which is why so many waits count to two. The oskit clock is virtual and
 * moves when a test advances it, while the waits themselves are bounded at 20 seconds.
 */
#include "oskit/web/WKWebView.h"

#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIImage.h"
#include "oskit/web/URLCache.h"
#include "testing/LocalHttpServer.h"

// Handed to posix_spawnp, so that the server process gets the test's own environment.
extern char** environ;

namespace {

using oskit::MainQueue;

// A loopback port bound and held without listening: a connection to it is refused, and no other
// process running beside the test can take it meanwhile.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort() : socket_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still zero, which lets the system pick a free one;
        // getsockname then reads back which it was, in network byte order.
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Closing the socket gives the port back, so an object of this class has to live as long as
    // the refusal is needed.
    ~RefusingLoopbackPort() { close(socket_); }
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// A port no one listens on now; free for a server the test starts on it.
int freeLoopbackPort() { return RefusingLoopbackPort().port(); }

// Makes a whole TCP connection and closes it without sending a byte; it succeeds when someone
// listens on the port.
bool accepts(int port)
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

// OpenSSL's own test server with a certificate nobody vouches for.
class SelfSignedServer {
public:
    // Leaves pid_ at -1 when the certificate cannot be made or the server cannot be started, and
    // ready() then fails at once instead of polling. The key and the certificate go into the
    // working directory under relative names, which the spawned server, sharing that directory,
    // finds again.
    SelfSignedServer() : port_(freeLoopbackPort())
    {
        const std::string made = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 "
                                 "-keyout key.pem -out cert.pem 2>/dev/null";
        // Waits for the command to end, so both files are complete before the server reads them.
        if (std::system(made.c_str()) != 0) return;
        std::vector<std::string> words = {"openssl", "s_server", "-accept", "127.0.0.1:" + std::to_string(port_),
                                          "-cert", "cert.pem", "-key", "key.pem", "-www", "-quiet"};
        std::vector<char*> argv;
        // The pointers lead into the strings of `words`, which must neither change nor go away
        // before the spawn; the null after them ends the list.
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // The call returns an error number instead of setting errno, and the process id is not to
        // be relied on after a failure, hence the reset.
        if (posix_spawnp(&pid_, "openssl", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~SelfSignedServer()
    {
        // The guard matters: kill with -1 would signal every process this user may signal, and
        // with 0 the test's own process group.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Collects the ended child, so it does not stay behind as a zombie and is gone before the
        // test moves on.
        waitpid(pid_, nullptr, 0);
    }
    // Polls until it accepts connections, within a real-time bound.
    bool ready() const
    {
        if (pid_ <= 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (accepts(port_)) return true;
            // A condition that is never true turns this into a pause of 20 milliseconds during
            // which the main queue is still served.
            MainQueue::runLoop().runUntil([] { return false; }, std::chrono::milliseconds(20));
        }
        return false;
    }
    int port() const { return port_; }

private:
    int port_;
    pid_t pid_ = -1;
};
using oskit::web::WKNavigationError;
using oskit::web::WKScriptMessage;
using oskit::web::WKWebView;

// Writes down what the view reports, as texts a test can compare whole: "start", "finish" with the
// address, "fail" with the error code. Addresses go into `asked` before the decision, so refused
// ones are found there too. The view holds its delegate weakly, so the test has to keep this
// object.
class RecordingNavigation : public oskit::web::WKNavigationDelegate {
public:
    // Allows every navigation but those whose address holds `refused`, or all but `onlyAllowed`.
    oskit::web::WKNavigationActionPolicy webView_decidePolicyForNavigationAction(
        WKWebView&, const oskit::web::WKNavigationAction& action) override
    {
        asked.push_back(action.requestURL);
        // Both conditions must hold. `refused` matches any part of an address, `onlyAllowed` the
        // whole of it: with ".../own" allowed, ".../own?x" is cancelled.
        const bool allowed = action.requestURL.find(refused) == std::string::npos &&
                             (!onlyAllowed || action.requestURL == *onlyAllowed);
        return allowed ? oskit::web::WKNavigationActionPolicy::allow : oskit::web::WKNavigationActionPolicy::cancel;
    }
    void webView_didStartProvisionalNavigation(WKWebView&) override { events.push_back("start"); }
    // The address is read from the view during the call, so this also checks that the view has its
    // new address before it tells the delegate.
    void webView_didFinishNavigation(WKWebView& view) override { events.push_back("finish " + view.URL()); }
    void webView_didFailProvisionalNavigation_withError(WKWebView&, const WKNavigationError& error) override
    {
        events.push_back("fail " + std::to_string(error.code));
    }
    std::vector<std::string> events;
    std::vector<std::string> asked;
    // The default is a control character that no address in these tests holds. An empty text would
    // be found in every address and refuse them all.
    std::string refused = "\x01";  // a part of the addresses refused
    std::optional<std::string> onlyAllowed;
};

// Says yes within the call itself and keeps the question for the test to compare.
class ConfirmingDialogs : public oskit::web::WKUIDelegate {
public:
    void webView_runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message,
                                                     std::function<void(bool)> completion) override
    {
        asked = message;
        completion(true);
    }
    std::string asked;
};

// Keeps the page's question and never answers it.
class SilentDialogs : public oskit::web::WKUIDelegate {
public:
    void webView_runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string&,
                                                     std::function<void(bool)> completion) override
    {
        // While the function is kept, the page's question stays open; setting `kept` to null lets
        // go of it unanswered.
        kept = std::move(completion);
    }
    std::function<void(bool)> kept;
};

// Put into the bodies of the answers that ask to be saved, so that a saved file is found by its
// content, whatever name or folder it was given.
const char* const SAVED_MARK = "bytes-the-engine-would-save";

// The regular files under the folder that hold the mark, by their path in it.
std::string filesHoldingTheMark(const std::filesystem::path& folder)
{
    std::string found;
    std::error_code error;
    // The overloads with an error code do not throw: a folder that cannot be opened simply gives
    // no entries.
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (!entry->is_regular_file(error)) continue;
        std::ifstream file(entry->path(), std::ios::binary);
        // The extra parentheses round the first iterator keep the line from being read as the
        // declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.find(SAVED_MARK) != std::string::npos) found += entry->path().string() + "\n";
    }
    return found;
}

// Answers every authentication challenge of the page as told, and keeps what it was asked.
class ChallengedNavigation : public RecordingNavigation {
public:
    void webView_didReceiveAuthenticationChallenge(
        WKWebView&, const oskit::web::WKAuthenticationChallenge& challenge,
        std::function<void(oskit::web::WKAuthChallengeDisposition)> completion) override
    {
        // Kept before the answer is given, because the completion is called right here and may set
        // the load going again.
        challenges.push_back(challenge);
        completion(answer);
    }
    oskit::web::WKAuthChallengeDisposition answer = oskit::web::WKAuthChallengeDisposition::performDefaultHandling;
    std::vector<oskit::web::WKAuthenticationChallenge> challenges;
};

// Gives each test its own virtual clock, server, recording delegate and view of 320 by 240 points.
// Tests add further routes to the server where they need them.
class WKWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the view is made, so that the time-out of a load runs on the virtual
        // clock from the first load on.
        oskit::Clock::install(clock);
        // The script posts twice while the page is being parsed, first a text that happens to be
        // JSON and then an object, so that a test can tell the two kinds apart. The background
        // colour is there for the snapshot.
        server.routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<html><body style='background:#20a040'><p id='said'>nothing</p><script>"
                "function answer(text) { document.getElementById('said').textContent = text; }"
                "window.webkit.messageHandlers.app.postMessage(JSON.stringify({fun: 'hello', n: 1}));"
                "window.webkit.messageHandlers.app.postMessage({not: 'a text'});"
                "</script></body></html>",
                "text/html");
        });
        // Holds its answer until the test lets it go.
        server.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // A test that wants the answer held locks `gate` before it loads this address; the
            // server's thread then waits here until the test unlocks it. When nobody holds the
            // lock, the answer goes out at once.
            std::lock_guard held(gate);
            response.set_content("late", "text/plain");
        });
        server.routes().Get("/hit", [this](const httplib::Request&, httplib::Response& response) {
            // Counts requests that really reached the server. A query does not change the route,
            // so "/hit?link" and "/hit?script" count here as well.
            ++hits;
            response.set_content("<html><body>reached</body></html>", "text/html");
        });
        // Answers the engine would save as files rather than show.
        server.routes().Get("/attachment", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // The header asks for a file while the type is plain text, which the view can show;
            // "/binary" is the opposite case, with no such header but a type it cannot show.
            response.set_header("Content-Disposition", "attachment; filename=\"x.desktop\"");
            response.set_content(std::string("[Desktop Entry]\nExec=") + SAVED_MARK + "\n", "text/plain");
        });
        server.routes().Get("/binary", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            response.set_content(SAVED_MARK, "application/octet-stream");
        });
        server.routes().Get("/named", [this](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // An ordinary page as far as the server goes: the wish to save it comes from the
            // link's download attribute.
            response.set_content(std::string("<html><body>") + SAVED_MARK + "</body></html>", "text/html");
        });
        // Behind HTTP authentication: the body only tells what the page shows when it is given.
        server.routes().Get("/guarded", [](const httplib::Request&, httplib::Response& response) {
            // Refuses whatever credentials come, so a load that goes on ends with this body on
            // show.
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"staff\"");
            response.set_content("<html><body><p id='said'>unauthorised</p></body></html>", "text/html");
        });
        server.start();
        view = std::make_shared<WKWebView>(oskit::ui::CGRect{0, 0, 320, 240});
        // The view takes a weak pointer; the fixture's member is what keeps the delegate alive.
        view->setNavigationDelegate(navigation);
    }
    void TearDown() override
    {
        // The order counts: the view goes first, then the server, then the work they left on the
        // main queue is run, and the virtual clock is taken away after that work, which may still
        // ask for the time.
        view.reset();
        server.stop();
        MainQueue::runUntilIdle();
        oskit::Clock::install(nullptr);
    }

    // Serves the main queue on the test's thread until the condition holds, for at most 20
    // seconds; a plain sleep would keep the awaited callbacks from running.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        return MainQueue::runLoop().runUntil(done, std::chrono::seconds(20));
    }

    std::string evaluate(const std::string& script)
    {
        std::optional<std::string> result;
        bool done = false;
        view->evaluateJavaScript(script, [&](std::optional<std::string> json, std::optional<std::string>) {
            result = json;
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return result.value_or("<none>");
    }

    std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
    // Declared before the server, as is `hits`, so both outlive it: its routes use them from the
    // server's threads. That is also why the counter is atomic.
    std::mutex gate;
    std::atomic<int> hits{0};
    testkit::LocalHttpServer server;
    std::shared_ptr<RecordingNavigation> navigation = std::make_shared<RecordingNavigation>();
    std::shared_ptr<WKWebView> view;
};

TEST_F(WKWebViewTest, APagePostsToItsHandlersAndTheAppAnswersIntoThePage)
{
    std::vector<WKScriptMessage> messages;
    // Registered ahead of the load, as a page gets the handlers that were there when it was
    // loaded.
    view->addScriptMessageHandler("app", [&](const WKScriptMessage& message) { messages.push_back(message); });
    view->loadRequest(server.baseUrl() + "/page", 10);
    // The posts come while the page is still being parsed, so the end of the load is waited for
    // separately.
    ASSERT_TRUE(pumpUntil([&] { return messages.size() == 2 && !view->isLoading(); }))
        << messages.size() << " messages, " << navigation->events.size() << " load events";

    EXPECT_EQ(messages[0].body, R"({"fun":"hello","n":1})");
    EXPECT_TRUE(messages[0].bodyIsText);
    EXPECT_EQ(messages[0].pageURL, server.baseUrl() + "/page");
    // An object arrives as its JSON text. Without the flag, it could not be told from a page that
    // posted such a text itself, as the first message does.
    EXPECT_EQ(messages[1].body, R"({"not":"a text"})");
    EXPECT_FALSE(messages[1].bodyIsText);
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "finish " + server.baseUrl() + "/page"}));

    // The first script calls a function of the page, the second reads back what it changed, so the
    // two must run in order and in the same page.
    evaluate("answer('from the app')");
    EXPECT_EQ(evaluate("document.getElementById('said').textContent"), "\"from the app\"");

    std::shared_ptr<oskit::ui::UIImage> picture;
    view->takeSnapshot([&](std::shared_ptr<oskit::ui::UIImage> image) { picture = image; });
    ASSERT_TRUE(pumpUntil([&] { return picture != nullptr; }));
    EXPECT_EQ(picture->size().width, 320);
    // The point lies far from the paragraph at the top left, on bare background. The tolerance of
    // 0.02 is about 5 of 255 steps, room for rounding in the picture.
    const auto colour = picture->colorAtPixel(300, 200);
    EXPECT_NEAR(colour.red(), 0x20 / 255.0, 0.02);
    EXPECT_NEAR(colour.green(), 0xa0 / 255.0, 0.02);
}

TEST_F(WKWebViewTest, AFramedPageFromAnotherSiteCannotReachTheHandlersWhileTheTopPageCan)
{
    // The same host on another port is another origin for the browser engine, so the frame is a
    // foreign page to the one around it.
    testkit::LocalHttpServer otherSite;
    // Tries every way in it has, then lets the top page go on.
    otherSite.routes().Get("/intruder", [](const httplib::Request&, httplib::Response& response) {
        // Each way is tried in its own try block, since reaching into the parent throws for a
        // foreign page and would otherwise end the script before the remaining ways are tried.
        response.set_content(
            "<html><body><script>"
            "function attempt(way) { try { way(); } catch (e) {} }"
            "attempt(function () { window.webkit.messageHandlers.app.postMessage('own handlers'); });"
            "attempt(function () { parent.webkit.messageHandlers.app.postMessage('parent handlers'); });"
            "attempt(function () { top.window.webkit.messageHandlers.app.postMessage('top handlers'); });"
            "var forged = JSON.stringify({name: 'app', body: 'forged event'});"
            "attempt(function () { document.dispatchEvent(new CustomEvent('oskit-script-message', {detail: forged})); });"
            "attempt(function () { parent.document.dispatchEvent("
            "    new CustomEvent('oskit-script-message', {detail: forged})); });"
            "attempt(function () { parent.postMessage({name: 'app', body: 'window message'}, '*'); });"
            "</script></body></html>",
            "text/html");
    });
    otherSite.start();
    server.routes().Get("/framing", [&otherSite](const httplib::Request&, httplib::Response& response) {
        // The page posts once before the frame exists and once from the frame's onload, which runs
        // after the frame's scripts. Whatever the frame managed to post would therefore stand
        // between the two.
        response.set_content("<html><body><script>"
                             "window.webkit.messageHandlers.app.postMessage('top before');"
                             "</script><iframe src='" +
                                 otherSite.baseUrl() +
                                 "/intruder' onload=\"window.webkit.messageHandlers.app.postMessage('top after')\">"
                                 "</iframe></body></html>",
                             "text/html");
    });
    std::vector<std::string> bodies;
    view->addScriptMessageHandler("app", [&](const WKScriptMessage& message) { bodies.push_back(message.body); });
    view->loadRequest(server.baseUrl() + "/framing", 10);
    ASSERT_TRUE(pumpUntil([&] { return !bodies.empty() && bodies.back() == "top after"; }));
    // A round trip through the page: whatever the frame sent has arrived by now.
    evaluate("1");
    // Comparing the whole list proves both halves: nothing from the frame came through, and the
    // top page was heard before and after it.
    EXPECT_EQ(bodies, (std::vector<std::string>{"top before", "top after"}));
    otherSite.stop();
}

TEST_F(WKWebViewTest, AScriptMeantForOneSiteRunsOnlyInAPageOfThatSite)
{
    // The base address gives the page its site without a request to the server.
    view->loadHTMLString("<html><body><p id='said'>nothing</p></body></html>", server.baseUrl() + "/page");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    const std::string site = "http://127.0.0.1:" + std::to_string(server.port());
    const std::string otherPort = "http://127.0.0.1:" + std::to_string(freeLoopbackPort());
    for (const std::string& elsewhere : {otherPort + "/page", "https://127.0.0.1:" + std::to_string(server.port()) + "/",
                                         std::string("http://localhost:") + std::to_string(server.port()) + "/"}) {
        std::optional<std::string> error;
        // The script ends in a plain 1, so had it run, the completion would have brought a result
        // and no error, recorded as "none".
        view->evaluateJavaScriptInSiteOf(elsewhere, "document.getElementById('said').textContent = 'leaked'; 1",
                                         [&](std::optional<std::string>, std::optional<std::string> failure) {
                                             error = failure.value_or("none");
                                         });
        ASSERT_TRUE(pumpUntil([&] { return error.has_value(); })) << elsewhere;
        EXPECT_NE(*error, "none") << elsewhere;
    }
    // An error alone would not prove that the script was held back, so the page's text is checked
    // as well.
    EXPECT_EQ(evaluate("document.getElementById('said').textContent"), "\"nothing\"");

    std::optional<std::string> result;
    // Path and query differ from the page's own and do not count. The result is the value of the
    // assignment, the text own in JSON quotes.
    view->evaluateJavaScriptInSiteOf(site + "/another/path?q=1", "document.getElementById('said').textContent = 'own'",
                                     [&](std::optional<std::string> json, std::optional<std::string>) {
                                         result = json.value_or("<none>");
                                     });
    ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, "\"own\"");
}

// While the next page is still on its way, the one shown is the one that speaks and is spoken to.
TEST_F(WKWebViewTest, APageLeavingForAnotherSiteStillCountsAsItsOwnSiteUntilTheNextOneArrives)
{
    testkit::LocalHttpServer otherSite;
    otherSite.routes().Get("/leaving", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><p id='said'>nothing</p></body></html>", "text/html");
    });
    otherSite.start();
    std::vector<WKScriptMessage> messages;
    view->addScriptMessageHandler("app", [&](const WKScriptMessage& message) { messages.push_back(message); });
    view->loadRequest(otherSite.baseUrl() + "/leaving", 10);
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));

    // Locked before the load starts, so the answer cannot slip through and the new page stays on
    // its way for as long as the test needs.
    gate.lock();
    view->loadRequest(server.baseUrl() + "/slow", 10);
    // Two events belong to the first page; the third shows that the next load has begun.
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 3; }));
    ASSERT_EQ(navigation->events[2], "start");
    evaluate("window.webkit.messageHandlers.app.postMessage('still here'); true");
    ASSERT_TRUE(pumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].pageURL, otherSite.baseUrl() + "/leaving");
    std::optional<std::string> error;
    // Names the site the frame is heading for. The page on show is still the old one, so the
    // script must be refused.
    view->evaluateJavaScriptInSiteOf(server.baseUrl() + "/", "document.getElementById('said').textContent = 'leaked'",
                                     [&](std::optional<std::string>, std::optional<std::string> failure) {
                                         error = failure.value_or("none");
                                     });
    ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }));
    EXPECT_NE(*error, "none");
    EXPECT_EQ(evaluate("document.getElementById('said').textContent"), "\"nothing\"");
    gate.unlock();
    // Waits for both the new address and the end of the load, because the old page also counts as
    // not loading before the switch is reported.
    ASSERT_TRUE(pumpUntil([&] { return view->URL() == server.baseUrl() + "/slow" && !view->isLoading(); }));
    view->stopLoading();
    otherSite.stop();
}

TEST_F(WKWebViewTest, ScriptDialogsWaitForTheAppsAnswer)
{
    auto dialogs = std::make_shared<ConfirmingDialogs>();
    view->setUIDelegate(dialogs);
    view->loadHTMLString("<html><body></body></html>", server.baseUrl() + "/");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    // The script stands still inside confirm until the delegate has answered, and its result is
    // that answer.
    EXPECT_EQ(evaluate("confirm('Go on?')"), "true");
    EXPECT_EQ(dialogs->asked, "Go on?");
    view->setUIDelegate({});
    EXPECT_EQ(evaluate("confirm('Again?')"), "false") << "without a delegate the answer is no";

    auto silent = std::make_shared<SilentDialogs>();
    view->setUIDelegate(silent);
    std::optional<std::string> answered;
    view->evaluateJavaScript("confirm('Anyone?')", [&](std::optional<std::string> json, std::optional<std::string>) {
        answered = json.value_or("<none>");
    });
    // The view has passed the question on, and the delegate has kept it without calling it.
    ASSERT_TRUE(pumpUntil([&] { return silent->kept != nullptr; }));
    // Runs whatever is waiting on the main queue, so that an answer given too early would show in
    // the next check.
    MainQueue::runUntilIdle();
    EXPECT_FALSE(answered.has_value()) << "the page waits while the question is open";
    // Destroys the kept function without calling it; the page must then read a no instead of
    // waiting for good.
    silent->kept = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return answered.has_value(); })) << "an answer let go closes the dialog";
    EXPECT_EQ(*answered, "false");
}

TEST_F(WKWebViewTest, AnUnreachableAddressFailsAndASlowOneTimesOutOnTheOskitClock)
{
    // Held to the end of the test, so that no other process can start listening on the port and
    // answer the load.
    const RefusingLoopbackPort closed;
    view->loadRequest("http://127.0.0.1:" + std::to_string(closed.port()) + "/", 10);
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    // rfind from position 0 asks whether the text begins with "fail ", leaving the code open.
    EXPECT_EQ(navigation->events[1].rfind("fail ", 0), 0u) << navigation->events[1];
    // This is the code of a cancelled load, which an unreachable server must not be mistaken for.
    EXPECT_NE(navigation->events[1], "fail -999");

    gate.lock();
    navigation->events.clear();
    view->loadRequest(server.baseUrl() + "/slow", 10);
    // The load must have started before the clock is moved; the virtual clock stands still during
    // this wait.
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 1; }));
    // The time-out of 10 seconds is 10000 milliseconds: after 9999 the load is still open, and the
    // one that follows ends it.
    MainQueue::advanceBy(9999);
    EXPECT_EQ(navigation->events.size(), 1u);
    MainQueue::advanceBy(1);
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "fail -1001"}));
    gate.unlock();
}

TEST_F(WKWebViewTest, APageWhoseCertificateDoesNotVerifyIsNotShown)
{
    // The files and the port are set up by the constructor, but the process needs a moment to
    // listen, so ready() comes before the load.
    SelfSignedServer tls;
    ASSERT_TRUE(tls.ready());
    view->loadRequest("https://127.0.0.1:" + std::to_string(tls.port()) + "/", 10);
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    // The exact code is compared, because a server that could not be reached would also give a
    // start and a failure.
    EXPECT_EQ(navigation->events[1], "fail -1202");
}

// Links, refreshes and scripts of a page all ask the delegate; a cancelled one reaches nothing.
TEST_F(WKWebViewTest, TheDelegateDecidesEveryNavigationOfThePage)
{
    const std::string hit = server.baseUrl() + "/hit";
    // The two bytes after "caf" are one letter in UTF-8; read in a one-byte encoding they would
    // come out as two characters.
    const std::string page = "<html><body><p id='text'>caf\xC3\xA9</p><a id='go' href='" + hit + "?link'>go</a>"
                             "<iframe src='" + hit + "?frame'></iframe></body></html>";
    // Set before the load, since the app's own load is put to the delegate too and stands first in
    // `asked`.
    navigation->onlyAllowed = server.baseUrl() + "/own";
    view->loadData(page, "text/html", "UTF-8", server.baseUrl() + "/own");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events[1], "finish " + server.baseUrl() + "/own");
    EXPECT_EQ(evaluate("document.getElementById('text').textContent"), "\"caf\xC3\xA9\"") << "read as UTF-8";

    evaluate("document.getElementById('go').click()");
    evaluate("location.href = '" + hit + "?script'");
    // Four questions are expected: the page itself, its frame, the clicked link and the script's
    // change of address.
    ASSERT_TRUE(pumpUntil([&] { return navigation->asked.size() == 4; }));
    EXPECT_EQ(navigation->asked, (std::vector<std::string>{server.baseUrl() + "/own", hit + "?frame", hit + "?link",
                                                           hit + "?script"}));
    // One more round trip through the page, giving a request that was wrongly sent some time to
    // show up in the count.
    evaluate("1");
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(view->URL(), server.baseUrl() + "/own");
    EXPECT_EQ(navigation->events.size(), 2u) << "a refused navigation does not even start";

    // Without a say from the app the same script goes where it points.
    navigation->onlyAllowed.reset();
    // The same script as before, now allowed, shows that the delegate's refusal was what held it
    // back.
    evaluate("location.href = '" + hit + "?script'");
    ASSERT_TRUE(pumpUntil([&] { return hits > 0 && view->URL() == hit + "?script" && !view->isLoading(); }));
}

// A page's link to a file is shown when the view can show it, else refused, and saved nowhere:
// the engine's default would save it under the name the server suggests, in the home, without
// asking anyone.
TEST_F(WKWebViewTest, AnAnswerTheViewCannotShowIsRefusedAndNothingIsSaved)
{
    // The three links cover a type the view cannot show, a showable type sent as an attachment,
    // and a link that itself asks for a download. Their relative addresses are resolved against
    // the base address given below.
    const std::string page = "<html><body><a id='binary' href='/binary'>b</a><a id='attachment' href='/attachment'>a</a>"
                             "<a id='named' download='y.desktop' href='/named'>c</a></body></html>";
    view->loadHTMLString(page, server.baseUrl() + "/own");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    navigation->events.clear();
    evaluate("document.getElementById('binary').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    // The server was asked once: what type the answer has is known only when it arrives, so this
    // refusal comes later than one by the delegate.
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "fail 102"}));
    EXPECT_EQ(view->URL(), server.baseUrl() + "/own") << "the page stays";

    // Offered as a file, but of a type the view shows: shown.
    navigation->events.clear();
    evaluate("document.getElementById('attachment').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "finish " + server.baseUrl() + "/attachment"}));
    // The body is on show, so the wish for a file in the header did not win over a type the view
    // can show.
    EXPECT_NE(evaluate("document.body.textContent").find(SAVED_MARK), std::string::npos);

    // A link that asks to be saved whatever it is: no load of the frame, and no file.
    view->loadHTMLString(page, server.baseUrl() + "/own");
    // The list was not emptied after the attachment, so its two events and the two of this load
    // make four.
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 4; }));
    navigation->events.clear();
    evaluate("document.getElementById('named').click(); true");
    // A load after it goes through the same engine thread and network: a save had its time.
    view->loadRequest(server.baseUrl() + "/hit", 10);
    ASSERT_TRUE(pumpUntil([&] { return !view->isLoading() && view->URL() == server.baseUrl() + "/hit"; }));
    // Clicking the download link has left no event of its own; the two are those of the load that
    // followed.
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "finish " + server.baseUrl() + "/hit"}));
    // Searches by content, as a saved file could have any name. HOME has to be set for this.
    EXPECT_EQ(filesHoldingTheMark(std::getenv("HOME")), "");
}

// A load the engine itself refuses is a failure of its own, not a cancelled load; a blank page a
// page asks for is no failure.
TEST_F(WKWebViewTest, ALoadTheEngineRefusesFailsWithItsOwnReason)
{
    // The engine does not load pages from port 1 at all, whether or not someone listens there, so
    // this is not the failure of a refused connection.
    view->loadRequest("http://127.0.0.1:1/", 10);
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events, (std::vector<std::string>{"start", "fail 101"}));

    navigation->events.clear();
    // With no base address the page goes by about:blank.
    view->loadHTMLString("<html><body>mine</body></html>", "");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events[1], "finish about:blank");
    // The page moves itself to the blank address, and this counts as a normal load: a start and a
    // finish, making four events.
    evaluate("location.href = 'about:blank'; true");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 4; }));
    EXPECT_EQ(navigation->events[3], "finish about:blank");

    // A link of the page to such a port, which the engine would drop without a word, fails the same
    // way, once the delegate has allowed it.
    navigation->events.clear();
    view->loadRequest(server.baseUrl() + "/hit", 10);
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    // The page has no link of its own, so one is made and put into the document before it is
    // clicked; port 25 is refused by the engine just as port 1 is.
    evaluate("var link = document.createElement('a'); link.href = 'http://127.0.0.1:25/mail'; "
             "document.body.appendChild(link); link.click(); true");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 4; }));
    EXPECT_EQ(navigation->events[2], "start");
    EXPECT_EQ(navigation->events[3], "fail 101");
    // The failure did not bypass the delegate: the address was put to it as for any other link.
    EXPECT_EQ(navigation->asked.back(), "http://127.0.0.1:25/mail");
}

// A page is the whole of its bytes: a NUL byte in the middle (a text file shown as a page) ends
// nothing, and what follows it is shown.
TEST_F(WKWebViewTest, APageWithANulByteIsShownWhole)
{
    // The length is given because a string made from the bare literal would end at the NUL, after
    // 33 of the 59 bytes. It must be counted anew when the text changes.
    view->loadHTMLString(std::string("<html><body><pre id='text'>before\0after</pre></body></html>", 59), "");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events[1], "finish about:blank");
    const std::string shown = evaluate("document.getElementById('text').textContent");
    EXPECT_NE(shown.find("after"), std::string::npos) << shown;
    // Position 0 is the opening quote of the JSON text, so the page's text begins at 1.
    EXPECT_EQ(shown.find("before"), 1u) << shown;
}

// Without a say from the app the page goes on without credentials and shows what the server
// answers then; a cancelled challenge cancels the load.
TEST_F(WKWebViewTest, AnAuthenticationChallengeIsTheDelegatesToAnswer)
{
    auto challenged = std::make_shared<ChallengedNavigation>();
    // Replaces the fixture's delegate, so events from here on are found in `challenged` and no
    // longer in `navigation`.
    view->setNavigationDelegate(challenged);
    view->loadRequest(server.baseUrl() + "/guarded", 10);
    ASSERT_TRUE(pumpUntil([&] { return challenged->events.size() == 2; }));
    EXPECT_EQ(challenged->events[1], "finish " + server.baseUrl() + "/guarded");
    EXPECT_EQ(evaluate("document.getElementById('said').textContent"), "\"unauthorised\"");
    // Exactly one: going on without credentials takes the server's refusal as the page and does
    // not ask a second time.
    ASSERT_EQ(challenged->challenges.size(), 1u);
    const auto& asked = challenged->challenges[0];
    EXPECT_EQ(asked.authenticationMethod, oskit::web::WKAuthenticationMethod::HTTPBasic);
    EXPECT_EQ(asked.host, "127.0.0.1");
    EXPECT_EQ(asked.port, server.port());
    EXPECT_EQ(asked.realm, "staff");
    EXPECT_EQ(asked.previousFailureCount, 0);

    challenged->events.clear();
    challenged->answer = oskit::web::WKAuthChallengeDisposition::cancelAuthenticationChallenge;
    // The query makes it a different address, while the route and its refusal stay the same.
    view->loadRequest(server.baseUrl() + "/guarded?again", 10);
    ASSERT_TRUE(pumpUntil([&] { return challenged->events.size() == 2; }));
    EXPECT_EQ(challenged->events, (std::vector<std::string>{"start", "fail -999"}));
    // The challenges of both loads are counted, one each, as this list was not emptied with the
    // events.
    EXPECT_EQ(challenged->challenges.size(), 2u);
}

// A user's drag moves the page unless the view's scrolling is off; scripts still scroll it. The
// page starts half-way down, a drag off would take it further down and the later one up: it
// ends above the start only when the first was not taken.
TEST_F(WKWebViewTest, WithScrollingOffTheUsersDragLeavesThePageWhereItIs)
{
    // The content is 4000 pixels tall in a view of 240, so there is room to scroll both ways from
    // 1000.
    view->loadHTMLString("<html><body><div style='height:4000px'>tall</div></body></html>", server.baseUrl() + "/");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_TRUE(view->isScrollEnabled());
    view->setScrollEnabled(false);
    EXPECT_FALSE(view->isScrollEnabled());
    // Scrolling is off here, and the script still moves the page.
    EXPECT_EQ(evaluate("window.scrollTo(0, 1000); window.scrollY"), "1000");
    // If both drags were taken at a pixel a point, the page would end near 1000 + 400 - 200 =
    // 1200; with the first one ignored it ends near 1000 - 200 = 800.
    view->dragBy(0, -400);
    view->setScrollEnabled(true);
    view->dragBy(0, 200);
    // Each look is a round trip through the page; nothing else would wake the loop meanwhile.
    std::string y = "1000";
    // Real time, because the virtual clock does not move here and would not end the loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (y == "1000" && std::chrono::steady_clock::now() < deadline) y = evaluate("window.scrollY");
    // The first change is enough to end the loop, perhaps in the middle of the movement, so the
    // direction is checked and not an exact position.
    EXPECT_LT(std::stoi(y), 1000);
}

TEST_F(WKWebViewTest, EmptyingTheCacheAnswersOnTheMainThreadOnceTheEngineHasDoneIt)
{
    // Not waited for: the cache is to be emptied while this load is under way.
    view->loadRequest(server.baseUrl() + "/page", 10);
    int answered = 0;
    const auto main = std::this_thread::get_id();
    oskit::web::URLCache::shared().removeAllCachedResponses([&] {
        EXPECT_EQ(std::this_thread::get_id(), main);
        ++answered;
    });
    // The completion must not run within the call itself, so nothing has been counted yet.
    EXPECT_EQ(answered, 0);
    ASSERT_TRUE(pumpUntil([&] { return answered == 1 && navigation->events.size() == 2; }));
    // Lets a second, unwanted call of the completion come in before the count is checked again.
    MainQueue::runUntilIdle();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(navigation->events[1], "finish " + server.baseUrl() + "/page") << "a load under way goes on";
}

// Pictures and scripts of a page wait for the page's load to finish: none of them reached the
// server by then.
TEST_F(WKWebViewTest, AViewWithTheNetworkBlockFetchesNothing)
{
    const std::string page = "<html><body><img src='/hit?picture'><script src='/hit?script'></script></body></html>";
    std::optional<bool> blocked;
    view->blockNetworkContent([&](bool done) { blocked = done; });
    // The block holds for loads begun after it is in place, so the page must wait for this answer.
    ASSERT_TRUE(pumpUntil([&] { return blocked.has_value(); }));
    EXPECT_TRUE(*blocked);
    view->loadHTMLString(page, server.baseUrl() + "/");
    ASSERT_TRUE(pumpUntil([&] { return navigation->events.size() == 2; }));
    EXPECT_EQ(navigation->events[1], "finish " + server.baseUrl() + "/");
    EXPECT_EQ(hits, 0);

    // The counterpart without a block: the same page asks for its picture and its script, two
    // hits. Without it, a page that fetched nothing for some other reason would pass the check
    // above; it also shows that the block belongs to one view and not to the engine.
    auto open = std::make_shared<WKWebView>(oskit::ui::CGRect{0, 0, 320, 240});
    open->loadHTMLString(page, server.baseUrl() + "/");
    ASSERT_TRUE(pumpUntil([&] { return hits == 2; })) << "a view without the block fetches both";
}

}  // namespace
