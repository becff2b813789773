/*
 * Runs HTTP requests through curl's multi interface on one worker thread and reports each outcome
 * on the main queue. A request is prepared on the caller's thread and queued in incoming_; the
 * worker moves it to running_, drives it and posts its response. The mutex guards what crosses
 * threads: the incoming, cancelled and abandoned lists, the stop flag and the id counter. Until
 * the worker is joined, running_ belongs to it alone, and other threads touch the multi handle
 * only through wake, which must follow a change to those lists so that the worker sees it
 * promptly.
 */
#include "oskit/net/HttpClient.h"

#include "oskit/foundation/MainQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace oskit {

namespace {

CURLM* asMulti(void* multi)
{
    return static_cast<CURLM*>(multi);
}

// An unset variable yields a null pointer, from which a std::string must not be built.
std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Text made only of blanks ends up empty: the first erase removes everything, and the second
// search then gives npos, which plus one wraps to 0.
std::string trimmed(std::string text)
{
    const char* blanks = " \t\r\n";
    text.erase(0, text.find_first_not_of(blanks));
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

}  // namespace

// Everything one request needs while curl works on it. Curl keeps raw pointers to this object, its
// header list and its body bytes, so it must stay at one address and outlive the handle's use.
struct HttpClient::Transfer {
    std::shared_ptr<HttpTask> task;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    HttpResponse response;
    std::FILE* file = nullptr;
    std::string partialPath;
    bool bodyTooLarge = false;
    std::int64_t lastReceived = -1;

    ~Transfer()
    {
        if (mime) curl_mime_free(mime);
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
        // A file still open here means the download never completed, so the partial copy is
        // removed with it.
        if (file) {
            std::fclose(file);
            std::remove(partialPath.c_str());
        }
    }

    // Returning fewer bytes than were offered makes curl abort the transfer, which is how both a
    // full disk and an oversized reply end it. The size limit applies only to bodies kept in
    // memory, not to downloads.
    static size_t onBody(char* data, size_t size, size_t count, void* context)
    {
        auto* self = static_cast<Transfer*>(context);
        const size_t length = size * count;
        if (self->file) return std::fwrite(data, 1, length, self->file);
        // Reaching the limit exactly is allowed: with a limit of 1000, 800 bytes held plus 200
        // pass, while 900 plus 200 stop the transfer.
        if (self->response.body.size() + length > self->request.maxBodyBytes) {
            self->bodyTooLarge = true;
            return 0;
        }
        self->response.body.append(data, length);
        return length;
    }

    // Called by curl once for each header line, including status lines and the blank line that
    // ends a block, which has no colon and is skipped.
    static size_t onHeader(char* data, size_t size, size_t count, void* context)
    {
        auto* self = static_cast<Transfer*>(context);
        const std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            self->response.headers.clear();  // a new answer after a redirect or a 100 Continue
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            self->response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        }
        return size * count;
    }

    static int onProgress(void* context, curl_off_t expectedDown, curl_off_t receivedDown, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<Transfer*>(context);
        // Curl calls this often even when nothing arrives; only a changed count is posted to the
        // main queue. Starting from -1 lets the first call report 0 bytes.
        if (receivedDown == self->lastReceived) return 0;
        self->lastReceived = receivedDown;
        MainQueue::async([task = self->task, receivedDown, expectedDown] {
            task->reportProgress(receivedDown, expectedDown);
        });
        // Any other value would abort the transfer.
        return 0;
    }

    // Sets the easy handle up; false with the response's error filled in when it cannot start.
    bool prepare(const std::string& trustedFile, const std::string& trustedFolders)
    {
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Applies to each redirect too, so a server cannot send the client on to another scheme
        // such as file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, task->progress_ ? 0L : 1L);
        // Only where the trusted certificates come from changes; the peer and its name are always verified.
        if (!trustedFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trustedFile.c_str());
        if (!trustedFolders.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, trustedFolders.c_str());
        for (const auto& [name, value] : request.headers) {
            headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
        }
        // Without this, curl holds large bodies back waiting for a 100 Continue.
        headerList = curl_slist_append(headerList, "Expect:");
        // Curl does not copy the list; the transfer frees it after use.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        // The body comes first, so an unreadable upload file fails the request before a partial
        // download file is created.
        return prepareBody() && prepareDownload();
    }

    // Multipart parts take precedence over a plain body. Both options select POST, so other
    // methods such as PUT replace the method name afterwards.
    bool prepareBody()
    {
        if (!request.multipart.empty()) {
            mime = curl_mime_init(easy);
            for (const HttpFormPart& part : request.multipart) {
                curl_mimepart* field = curl_mime_addpart(mime);
                curl_mime_name(field, part.name.c_str());
                if (part.filePath) {
                    if (curl_mime_filedata(field, part.filePath->c_str()) != CURLE_OK) {
                        return fail(HttpError::Kind::File, "cannot read " + *part.filePath);
                    }
                    // Must follow curl_mime_filedata, which sets the file name from the path
                    // itself.
                    if (part.fileName) curl_mime_filename(field, part.fileName->c_str());
                } else {
                    curl_mime_data(field, part.value.data(), part.value.size());
                }
                if (part.contentType) curl_mime_type(field, part.contentType->c_str());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        } else if (!request.body.empty() || request.method == "POST") {
            // The explicit size lets the body contain zero bytes and lets a POST without a body
            // send length 0. The bytes are not copied, so the request must stay unchanged during
            // the transfer.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (request.method != "GET" && request.method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        return true;
    }

    bool prepareDownload()
    {
        if (!request.downloadPath) return true;
        // Data goes to "a.zip.download" for a target "a.zip", leaving an existing target alone
        // until the new copy is whole.
        partialPath = *request.downloadPath + ".download";
        file = std::fopen(partialPath.c_str(), "wb");
        if (!file) return fail(HttpError::Kind::File, "cannot write " + *request.downloadPath);
        return true;
    }

    bool fail(HttpError::Kind kind, std::string message)
    {
        response.error = HttpError{kind, std::move(message)};
        return false;
    }

    // Fills the response once curl is done with the handle.
    void complete(CURLcode result)
    {
        // Only transport failures land here; a 404 is a success for curl and shows in the status
        // code. An open partial file is left to the destructor.
        if (result != CURLE_OK) {
            // Curl itself would report just a write error for an oversized reply, so the flag
            // supplies the real reason.
            fail(HttpError::Kind::Transport, bodyTooLarge ? "reply too large" : curl_easy_strerror(result));
            response.error->cannotConnect = result == CURLE_COULDNT_CONNECT;
            response.body.clear();
            return;
        }
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
        if (!file) return;
        // Closing writes out buffered bytes, so a full disk may show up only here.
        const bool flushed = std::fclose(file) == 0;
        file = nullptr;
        if (response.statusCode < 200 || response.statusCode >= 300) {
            std::remove(partialPath.c_str());  // an error page is no copy of the file
            return;
        }
        std::error_code error;
        // Both paths share a folder, so the rename replaces the target in one step. The error_code
        // form keeps a failure from throwing on the worker thread.
        if (flushed) std::filesystem::rename(partialPath, *request.downloadPath, error);
        if (!flushed || error) {
            std::remove(partialPath.c_str());
            fail(HttpError::Kind::File, "cannot write " + *request.downloadPath);
        }
    }
};

HttpClient::HttpClient()
    : trustedFile_(environmentText("SSL_CERT_FILE"))
    , trustedFolders_(environmentText("SSL_CERT_DIR"))
{
    // A static local runs curl's global setup once, however many clients are built.
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)globalInit;
    multi_ = curl_multi_init();
    // Started last, because the worker uses the multi handle at once.
    worker_ = std::thread([this] { workerMain(); });
}

// The order matters: the worker must be joined before its map is touched, and the easy handles
// must be gone before the multi handle is cleaned up. Transfers still open are dropped without a
// response being posted.
HttpClient::~HttpClient()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    worker_.join();
    running_.clear();
    incoming_.clear();
    curl_multi_cleanup(asMulti(multi_));
}

HttpClient& HttpClient::shared()
{
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpTask::Completion completion,
                                           HttpTask::Progress progress)
{
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextTaskId_++;
    }
    auto task = std::make_shared<HttpTask>(*this, id, std::move(completion), std::move(progress));
    auto transfer = std::make_shared<Transfer>();
    transfer->task = task;
    transfer->request = std::move(request);

    // Adding a half rounds to the nearest millisecond: 0.0006 s gives 0.6 + 0.5 = 1.1, hence 1 and
    // not 0.
    const auto timeoutMillis = static_cast<std::int64_t>(transfer->request.timeoutSeconds * 1000.0 + 0.5);
    // Runs on the main thread only, where the task's timer id is also used. When posted from
    // another thread it may run after the task has finished, hence the check. The time counts from
    // here, so waiting for the worker is included.
    auto armTimeout = [task, timeoutMillis] {
        if (task->isFinished()) return;
        task->timeout_ = MainQueue::runLoop().schedule(timeoutMillis, [task] {
            HttpResponse response;
            response.error = HttpError{HttpError::Kind::TimedOut, "The request timed out."};
            // This timer has already fired, so its id is cleared before finish runs.
            task->timeout_ = 0;
            task->finish(std::move(response));
        });
    };
    if (MainQueue::isMainThread()) {
        armTimeout();
    } else {
        MainQueue::async(armTimeout);
    }

    if (!transfer->prepare(trustedFile_, trustedFolders_)) {
        // Posted even when send runs on the main thread, so the completion is not called before
        // the caller has its task.
        MainQueue::async([task, response = transfer->response] { task->finish(response); });
        return task;
    }
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake();
    return task;
}

void HttpClient::cancel(std::uint64_t taskId)
{
    {
        std::lock_guard lock(mutex_);
        cancelled_.push_back(taskId);
    }
    wake();
}

// Ends the transfer like cancel, but no response is posted for it.
void HttpClient::abandon(std::uint64_t taskId)
{
    {
        std::lock_guard lock(mutex_);
        abandoned_.push_back(taskId);
    }
    wake();
}

void HttpClient::wake()
{
    curl_multi_wakeup(asMulti(multi_));
}

void HttpClient::workerMain()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        admitNewTransfers();
        dropAbandonedTransfers();
        int stillRunning = 0;
        curl_multi_perform(asMulti(multi_), &stillRunning);
        collectFinishedTransfers();
        // Sleeps until a socket is ready, wake is called or a second passes. A wake that arrives
        // before the poll is remembered and makes it return at once.
        curl_multi_poll(asMulti(multi_), nullptr, 0, 1000, nullptr);
    }
    // Handles must leave the multi handle before the destructor frees them.
    for (auto& [easy, transfer] : running_) curl_multi_remove_handle(asMulti(multi_), easy);
}

void HttpClient::admitNewTransfers()
{
    std::deque<std::shared_ptr<Transfer>> admitted;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short, so callers of send do not wait for curl.
        admitted.swap(incoming_);
    }
    for (auto& transfer : admitted) {
        curl_multi_add_handle(asMulti(multi_), transfer->easy);
        running_[transfer->easy] = std::move(transfer);
    }
}

void HttpClient::dropAbandonedTransfers()
{
    std::vector<std::uint64_t> ids;
    std::vector<std::uint64_t> cancelled;
    {
        std::lock_guard lock(mutex_);
        ids.swap(abandoned_);
        cancelled.swap(cancelled_);
    }
    // Both lists end transfers, but only cancelled ones are reported: with 3 abandoned and 5
    // cancelled, both go and only 5 gets a response. An id no longer in running_ has no effect.
    ids.insert(ids.end(), cancelled.begin(), cancelled.end());
    std::vector<std::shared_ptr<HttpTask>> cancelledTasks;
    for (auto it = running_.begin(); it != running_.end();) {
        const auto& task = it->second->task;
        if (std::find(ids.begin(), ids.end(), task->id_) == ids.end()) {
            ++it;
            continue;
        }
        if (std::find(cancelled.begin(), cancelled.end(), task->id_) != cancelled.end()) cancelledTasks.push_back(task);
        curl_multi_remove_handle(asMulti(multi_), it->first);
        it = running_.erase(it);  // the transfer goes, and with it a partial download
    }
    // Reported only now, so that a cancelled download's completion finds its partial file gone.
    for (auto& task : cancelledTasks) {
        MainQueue::async([task] {
            HttpResponse response;
            response.error = HttpError{HttpError::Kind::Cancelled, "cancelled"};
            task->finish(std::move(response));
        });
    }
}

void HttpClient::collectFinishedTransfers()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto found = running_.find(message->easy_handle);
        if (found == running_.end()) continue;
        // Keeps the transfer alive after its map entry is erased, until this pass of the loop
        // ends.
        std::shared_ptr<Transfer> transfer = std::move(found->second);
        running_.erase(found);
        curl_multi_remove_handle(asMulti(multi_), transfer->easy);
        transfer->complete(message->data.result);
        // Posted after complete, so a successful download is already at its final path when the
        // completion runs.
        MainQueue::async([task = transfer->task, response = std::move(transfer->response)]() mutable {
            task->finish(std::move(response));
        });
    }
}

}  // namespace oskit
