#pragma once

#include "oskit/net/HttpRequest.h"
#include "oskit/net/HttpTask.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace oskit {

// HTTP and HTTPS over libcurl. Transfers run on one worker thread; completions and progress are
// posted to the main queue. Time-outs are main run-loop timers, so they follow the oskit clock.
// Servers are verified against the system's certificate store; as with OpenSSL, the variables
// SSL_CERT_FILE (a file of certificates) and SSL_CERT_DIR (hashed folders, ':' between them), when
// set at the client's making, replace its file and its folders.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    // Any thread. The completion runs once on the main queue.
    std::shared_ptr<HttpTask> send(HttpRequest request, HttpTask::Completion completion,
                                   HttpTask::Progress progress = {});

private:
    friend class HttpTask;
    struct Transfer;

    void abandon(std::uint64_t taskId);  // any thread: stops the transfer without a report
    void cancel(std::uint64_t taskId);   // any thread: stops the transfer, then reports it cancelled
    void workerMain();
    void admitNewTransfers();
    void dropAbandonedTransfers();
    void collectFinishedTransfers();
    void wake();

    void* multi_;  // CURLM*, kept out of this header
    std::string trustedFile_;     // empty: libcurl's default
    std::string trustedFolders_;  // empty: libcurl's default
    std::thread worker_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<Transfer>> incoming_;
    std::vector<std::uint64_t> abandoned_;
    std::vector<std::uint64_t> cancelled_;
    std::uint64_t nextTaskId_ = 1;
    bool stopping_ = false;
    std::unordered_map<void*, std::shared_ptr<Transfer>> running_;  // by easy handle; worker only
};

}  // namespace oskit
