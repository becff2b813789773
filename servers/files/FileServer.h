#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "servers/files/FileStore.h"

namespace testkit {

// The loopback company's file server: it speaks the file-transfer commands (uploads with resume
// offsets, file information with MD5, downloads in blocks) on 127.0.0.1 and keeps the files in
// the folder it is given. Each connection is served on a thread of its own.
class FileServer {
public:
    static constexpr std::size_t DEFAULT_BLOCK_SIZE = 64 * 1024;

    explicit FileServer(std::filesystem::path folder);
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // Listens on 127.0.0.1 at the given port, or at a free one for 0; throws std::runtime_error
    // when the system refuses.
    void start(uint16_t port = 0);
    // Closes the listener and every connection, and waits for their threads.
    void stop();

    std::string host() const { return "127.0.0.1"; }
    uint16_t port() const { return port_; }
    FileStore& store() { return store_; }
    // The length of the blocks of a download; set before start.
    void setBlockSize(std::size_t bytes) { blockSize_ = bytes == 0 ? DEFAULT_BLOCK_SIZE : bytes; }
    int acceptedConnections() const { return accepted_; }
    // Connections still being served: a connection the peer broke counts until what it sent
    // before the break has been taken in.
    int openConnections() const;

private:
    struct Connection {
        int fd;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void serve(Connection& connection);
    void reapFinished();  // with connectionsMutex_ held

    FileStore store_;
    std::size_t blockSize_ = DEFAULT_BLOCK_SIZE;
    int listener_ = -1;
    int wakeup_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::atomic<int> accepted_{0};
    mutable std::mutex connectionsMutex_;
    std::list<std::unique_ptr<Connection>> connections_;
    bool stopped_ = false;
};

}  // namespace testkit
