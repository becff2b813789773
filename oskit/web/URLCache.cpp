/*
 * Empties WebKit's memory and disk caches by way of the shared web engine. WebKit clears them
 * asynchronously, and the caller's completion is then queued on the main thread.
 */
#include "oskit/web/URLCache.h"

#include <webkit2/webkit2.h>

#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/web/WebEngine.h"

namespace oskit::web {

URLCache& URLCache::shared()
{
    static URLCache cache;
    return cache;
}

void URLCache::removeAllCachedResponses(std::function<void()> done)
{
    auto& engine = WebEngine::shared();
    if (!engine.isRunning()) {
        // Runs on the calling thread, before this method returns.
        if (done) done();
        return;
    }
    engine.perform([done = std::move(done)] {
        WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(WebEngine::shared().context());
        const auto caches =
            static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE);
        // A timespan of 0 clears entries of every age.
        webkit_website_data_manager_clear(
            data, caches, 0, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer pending) {
                // Takes back ownership of the function allocated below, so it is freed on success
                // and on failure.
                std::unique_ptr<std::function<void()>> whenDone(static_cast<std::function<void()>*>(pending));
                GError* error = nullptr;
                if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
                    OSKIT_LOG_ERROR("the web engine could not empty its cache: %s", error ? error->message : "");
                    if (error) g_error_free(error);
                }
                // A failed clear is only logged; the completion still runs and is not told.
                if (*whenDone) MainQueue::async(std::move(*whenDone));
            },
            new std::function<void()>(std::move(done)));
    });
}

}  // namespace oskit::web
