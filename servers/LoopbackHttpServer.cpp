/*
 * Binds on the caller's thread, so that a taken port is reported and a free one is known at once,
 * then serves on a second thread until stop() ends and joins it.
 */
#include "servers/LoopbackHttpServer.h"

#include <chrono>

LoopbackHttpServer::LoopbackHttpServer() {
    server_.set_keep_alive_max_count(1);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
}

bool LoopbackHttpServer::start(uint16_t port) {
    if (port == 0) {
        const int bound = server_.bind_to_any_port("127.0.0.1");
        if (bound <= 0) return false;
        port_ = static_cast<uint16_t>(bound);
    } else {
        if (!server_.bind_to_port("127.0.0.1", port)) return false;
        port_ = port;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Bounded wait for the serving loop.
    for (int tries = 0; tries < 5000 && !server_.is_running(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return server_.is_running();
}

void LoopbackHttpServer::stop() {
    server_.stop();
    // The check lets stop() run before start() or twice, as when the destructor follows an
    // explicit stop.
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}
