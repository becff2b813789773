#include "oskit/web/WebEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Logger.h"
#include "oskit/web/VirtualDisplay.h"

namespace oskit::web {

WebEngine& WebEngine::shared()
{
    static WebEngine engine;
    return engine;
}

WebEngine::WebEngine()
{
    if (!VirtualDisplay::ensure()) {
        startDone_ = true;
        return;
    }
    // The engine's accessibility bus needs a desktop session this process has not, and its shader
    // cache and the desktop's settings store would only fill the home with files, written too by
    // helper processes that outlive the app; set before any thread of the engine reads the
    // environment, and inherited by every helper.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    thread_ = std::thread([this] { engineMain(); });
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return startDone_; });
}

WebEngine::~WebEngine()
{
    if (!thread_.joinable()) return;
    {
        // What is still queued belongs to views the program no longer has, and would run on
        // objects of the program that exit may already have destroyed.
        std::lock_guard lock(mutex_);
        running_ = false;
        tasks_.clear();
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
    }, nullptr, nullptr);
    // The thread is not waited for to its end: there the engine tears its own run loop down and
    // can wait for good on helper processes that go away with the program. Once the engine's loop
    // has stopped, the thread stays parked until the process ends.
    std::unique_lock lock(mutex_);
    loopStopped_.wait(lock, [this] { return loopEnded_; });
    thread_.detach();
}

WebKitWebContext* WebEngine::context() const
{
    return context_;
}

void WebEngine::engineMain()
{
    const bool initialised = gtk_init_check(nullptr, nullptr);
    if (!initialised) {
        OSKIT_LOG_ERROR("the web engine could not open the display");
        {
            std::lock_guard lock(mutex_);
            startDone_ = true;
        }
        started_.notify_all();
        return;
    }
    // A context of our own: the engine's default one is released by an exit handler on whatever
    // thread ends the process, which the engine refuses. Kept until the process ends. Server
    // certificates are checked as everywhere else in the app: a page whose certificate does not
    // verify fails to load. The pages' own data (their storage, cookies and caches) lasts as long
    // as the process: the app gives each page its session anew, and the engine's helper
    // processes, which outlive the app for a moment, have nothing to write into a home that may
    // be gone by then.
    context_ = webkit_web_context_new_ephemeral();
    // Pages are always asked of their server; a response cached for an address that is asked for
    // again while it loads held the second load.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Nothing a page offers is saved: a link that asks to be downloaded ends before it has a file.
    g_signal_connect(context_, "download-started", G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download) {
                         webkit_download_cancel(download);
                     }),
                     nullptr);
    webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(context_),
                                                      WEBKIT_TLS_ERRORS_POLICY_FAIL);
    // The first asking settles the runtime folder for the process, making the cache folder when
    // the session names none: done now, while the home stands, not when a first view is made,
    // which may be as the program ends and its home goes.
    g_get_user_runtime_dir();
    compileNetworkBlock();
    {
        std::lock_guard lock(mutex_);
        running_ = true;
        startDone_ = true;
    }
    started_.notify_all();
    gtk_main();
    {
        // Told under the lock: the waiter, which destroys this object, cannot return before the
        // lock is let go, and the condition is no longer touched by then.
        std::lock_guard lock(mutex_);
        loopEnded_ = true;
        loopStopped_.notify_all();
    }
    // Parked for good: nothing of this object is touched from here on, as it goes at exit.
    for (;;) pause();
}

// Content rules cannot say "or": one rule per scheme.
constexpr const char* kNetworkBlockRules = R"([
    {"trigger": {"url-filter": "^https?:"}, "action": {"type": "block"}},
    {"trigger": {"url-filter": "^wss?:"}, "action": {"type": "block"}},
    {"trigger": {"url-filter": "^ftp:"}, "action": {"type": "block"}}
])";

// Compiled before the engine takes any work: the engine writes the compiled list into the app's
// temporary folder, and no write of it is still under way when the program ends.
void WebEngine::compileNetworkBlock()
{
    const auto folder = AppFolders::tmp() / "web-content-rules";
    WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
    GBytes* rules = g_bytes_new_static(kNetworkBlockRules, std::strlen(kNetworkBlockRules));
    GMainLoop* compiling = g_main_loop_new(nullptr, FALSE);
    struct Compile {
        GMainLoop* loop;
        WebKitUserContentFilter* filter = nullptr;
    } compile{compiling};
    webkit_user_content_filter_store_save(
        store, "network-block", rules, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* compile = static_cast<Compile*>(data);
            GError* error = nullptr;
            compile->filter = webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source),
                                                                          result, &error);
            if (error) {
                OSKIT_LOG_ERROR("the web engine could not compile its network block: %s", error->message);
                g_error_free(error);
            }
            g_main_loop_quit(compile->loop);
        },
        &compile);
    g_main_loop_run(compiling);
    g_main_loop_unref(compiling);
    g_bytes_unref(rules);
    g_object_unref(store);
    networkBlock_ = compile.filter;
}

void WebEngine::perform(Task task)
{
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        tasks_.push_back(std::move(task));
        if (wakePending_) return;
        wakePending_ = true;
    }
    // The queue is ours, under our own lock; the engine's loop is only told to look at it.
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer engine) -> gboolean {
        static_cast<WebEngine*>(engine)->runPerformed();
        return G_SOURCE_REMOVE;
    }, this, nullptr);
}

void WebEngine::runPerformed()
{
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
        wakePending_ = false;
    }
    for (auto& task : batch) task();
}

}  // namespace oskit::web
