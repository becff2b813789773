/*
 * Accepts connections on one thread and serves each on another, over one shared file store. The
 * acceptor polls the listener together with a pipe, so that stop can wake it. A serving thread
 * does not remove its own entry but marks it done; the acceptor or stop later joins the thread and
 * closes the descriptor.
 */
#include "servers/files/FileServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "servers/LoopbackListener.h"
#include "servers/files/FileServerSession.h"

namespace testkit {

FileServer::FileServer(std::filesystem::path folder) : store_(std::move(folder)) {}

FileServer::~FileServer() {
    stop();
}

void FileServer::start(uint16_t port) {
    if (listener_ >= 0) return;
    listener_ = LoopbackListener::open(false, port_, port);
    if (::pipe2(wakeup_, O_CLOEXEC) != 0) {
        ::close(listener_);
        // Back to -1, which means not running: stop then does nothing and start may be tried
        // again.
        listener_ = -1;
        throw std::runtime_error("pipe failed");
    }
    acceptor_ = std::thread([this] { acceptLoop(); });
}

void FileServer::stop() {
    if (listener_ < 0) return;
    {
        std::lock_guard lock(connectionsMutex_);
        stopped_ = true;
        // Shutdown ends a blocked recv or send, so the threads joined below can finish. The
        // descriptors stay open until then, so their numbers cannot be reused under a running
        // thread.
        for (auto& connection : connections_) ::shutdown(connection->fd, SHUT_RDWR);
    }
    if (::write(wakeup_[1], "x", 1) < 0) { /* the acceptor also sees stopped_ */ }
    acceptor_.join();
    for (auto& connection : connections_) {
        connection->thread.join();
        ::close(connection->fd);
    }
    connections_.clear();
    ::close(listener_);
    ::close(wakeup_[0]);
    ::close(wakeup_[1]);
    listener_ = -1;
}

int FileServer::openConnections() const {
    std::lock_guard lock(connectionsMutex_);
    int open = 0;
    for (const auto& connection : connections_) open += connection->done ? 0 : 1;
    return open;
}

void FileServer::acceptLoop() {
    pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeup_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents) return;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(connectionsMutex_);
        // A connection accepted just as stop ran has missed its round of shutdowns, and its thread
        // would hold up the join.
        if (stopped_) {
            ::close(fd);
            return;
        }
        reapFinished();
        ++accepted_;
        auto& connection = *connections_.emplace_back(std::make_unique<Connection>());
        connection.fd = fd;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

void FileServer::serve(Connection& connection) {
    FileServerSession(connection.fd, store_, blockSize_).run();
    ::shutdown(connection.fd, SHUT_RDWR);
    // Set last, because from here on the entry may be reaped.
    connection.done = true;
}

void FileServer::reapFinished() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            ::close((*it)->fd);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace testkit
