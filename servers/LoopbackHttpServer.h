#pragma once

#include <httplib.h>

#include <cstdint>
#include <string>
#include <thread>

// An HTTP server of the loopback company on 127.0.0.1, serving on a thread of its own, one
// request per connection (a kept-alive connection would hold up stop() for seconds).
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Where the owner adds its handlers, before start().
    httplib::Server& routes() { return server_; }

    // Binds the port, or a free one when it is 0, and serves; false when it cannot bind.
    // Returns once the server accepts requests.
    bool start(uint16_t port = 0);
    void stop();

    uint16_t port() const { return port_; }
    std::string baseUrl() const;

private:
    httplib::Server server_;
    std::thread thread_;
    uint16_t port_ = 0;
};
