/*
 * Ends an exchange once: the first outcome to reach finish wins, and later outcomes or progress
 * stop at the finished flag.
 */
#include "oskit/net/HttpTask.h"

#include "oskit/foundation/MainQueue.h"
#include "oskit/net/HttpClient.h"

namespace oskit {

HttpTask::HttpTask(HttpClient& client, std::uint64_t id, Completion completion, Progress progress)
    : client_(client), id_(id), completion_(std::move(completion)), progress_(std::move(progress))
{
}

void HttpTask::cancel()
{
    if (!finished_) client_.cancel(id_);
}

void HttpTask::finish(HttpResponse response)
{
    if (finished_.exchange(true)) return;
    if (timeout_) MainQueue::runLoop().cancel(timeout_);
    client_.abandon(id_);
    // Moved out so that the callback and what it captured die with this call, not with the task.
    Completion completion = std::move(completion_);
    progress_ = nullptr;
    if (completion) completion(response);
}

void HttpTask::reportProgress(std::int64_t received, std::int64_t expected)
{
    if (!finished_ && progress_) progress_(received, expected);
}

}  // namespace oskit
