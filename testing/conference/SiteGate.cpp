/*
 * Holds, forwards or refuses posted requests according to two flags that the test sets. Each
 * handler waits on opened_ under mutex_, and the setters change a flag under the same mutex and
 * wake the waiting handlers to look again.
 */
#include "testing/conference/SiteGate.h"

SiteGate::SiteGate(uint16_t sitePort) : sitePort_(sitePort)
{
    server_.routes().Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Counted before the wait, so a test can see that a request has arrived while the gate
            // is still shut.
            ++arrived_;
            opened_.wait(lock, [this] { return open_ || refusing_; });
            // Refusing wins over open. The lock ends with this block, so a slow site does not
            // block the setters.
            if (refusing_) {
                response.status = 502;
                return;
            }
        }
        httplib::Client site("127.0.0.1", sitePort_);
        httplib::Headers headers;
        if (request.has_header("SOAPAction")) headers.emplace("SOAPAction", request.get_header_value("SOAPAction"));
        const auto answer = site.Post(kPath, headers, request.body, request.get_header_value("Content-Type").c_str());
        if (!answer) {
            response.status = 502;
            return;
        }
        response.status = answer->status;
        response.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
    });
    server_.start();
}

SiteGate::~SiteGate()
{
    // Requests still held are answered at once rather than passed to a site that may be gone.
    setRefusing(true);
    server_.stop();
}

void SiteGate::setOpen(bool open)
{
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    opened_.notify_all();
}

void SiteGate::setRefusing(bool refusing)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refusing_ = refusing;
    opened_.notify_all();
}

int SiteGate::arrived() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return arrived_;
}
