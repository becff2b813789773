#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "testing/LocalHttpServer.h"

// The conference site's web service behind a gate, for tests that catch a meeting while it is
// being created or make the site unreachable: requests pass on to the site while the gate is
// open, wait while it is shut, and are answered 502 (the site not reached) while it refuses.
class SiteGate {
public:
    explicit SiteGate(uint16_t sitePort);
    ~SiteGate();
    SiteGate(const SiteGate&) = delete;
    SiteGate& operator=(const SiteGate&) = delete;

    // The site's "host:port" as clients name it: the gate's.
    std::string siteName() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    void setOpen(bool open);
    // Requests waiting at the gate, and those that come, are answered 502; they pass again once
    // it no longer refuses.
    void setRefusing(bool refusing);
    // Requests that reached the gate so far.
    int arrived() const;

private:
    static constexpr const char* kPath = "/common/webService/service.php";
    const uint16_t sitePort_;
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
    bool refusing_ = false;
    int arrived_ = 0;
    testkit::LocalHttpServer server_;
};
