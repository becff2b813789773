#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace testkit {

// An HTTP server on 127.0.0.1 at a free port, serving the routes a test gives it, on a thread
// of its own.
class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return server_; }

    // Binds, starts serving and waits (bounded) until the server accepts requests.
    void start();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testkit
