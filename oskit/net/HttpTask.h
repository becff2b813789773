#pragma once

#include "oskit/foundation/RunLoop.h"
#include "oskit/net/HttpResponse.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace oskit {

class HttpClient;

// One running exchange of the HTTP client. Its completion runs exactly once, on the main queue:
// with the server's answer, or with a transport error, a time-out or a cancellation.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;

    HttpTask(HttpClient& client, std::uint64_t id, Completion completion, Progress progress);

    // Any thread. Ends the exchange with a Cancelled error unless it has already finished; a
    // download's partial file is gone by the time the completion runs.
    void cancel();
    bool isFinished() const { return finished_; }

private:
    friend class HttpClient;

    void finish(HttpResponse response);  // main thread
    void reportProgress(std::int64_t received, std::int64_t expected);  // main thread

    HttpClient& client_;
    const std::uint64_t id_;
    Completion completion_;
    Progress progress_;
    std::atomic<bool> finished_{false};
    RunLoop::TimerId timeout_ = 0;
};

}  // namespace oskit
