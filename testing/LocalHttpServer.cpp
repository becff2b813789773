#include "testing/LocalHttpServer.h"

#include <chrono>
#include <stdexcept>

namespace testkit {

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

void LocalHttpServer::start()
{
    // One request per connection, so that stop() never waits on an idle keep-alive connection.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LocalHttpServer: bind failed");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already listens; wait (bounded) for the accept loop so that stop() can end it.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!server_.is_running()) {
        if (std::chrono::steady_clock::now() > bound) throw std::runtime_error("LocalHttpServer: not running");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LocalHttpServer::stop()
{
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string LocalHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace testkit
