#pragma once
// The web engine's own thread. The engine (GTK and WebKit) is not thread-safe and wants a loop of
// its own, so every call into it runs on this one thread; results come back to the main queue.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentFilter WebKitUserContentFilter;

namespace oskit::web {

class WebEngine {
public:
    using Task = std::function<void()>;

    // Starts the engine on first use (a virtual display first when there is none).
    static WebEngine& shared();
    ~WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    // False when the engine could not start (no display); perform() then drops its work.
    bool isRunning() const { return running_; }

    // Any thread. Runs the task on the engine thread, in the order posted.
    void perform(Task task);

    // Engine thread: the one context of every web view, so that all pages share cookies and
    // storage.
    WebKitWebContext* context() const;
    // Engine thread: the rule list that keeps a page from fetching anything over the network,
    // compiled as the engine starts; none when it could not be compiled.
    WebKitUserContentFilter* networkBlock() const { return networkBlock_; }

private:
    WebEngine();
    void engineMain();
    void runPerformed();  // engine thread
    void compileNetworkBlock();  // engine thread

    WebKitWebContext* context_ = nullptr;
    WebKitUserContentFilter* networkBlock_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable loopStopped_;
    std::deque<Task> tasks_;
    bool startDone_ = false;
    bool running_ = false;
    bool wakePending_ = false;
    bool loopEnded_ = false;
};

}  // namespace oskit::web
