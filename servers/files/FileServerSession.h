#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "servers/files/FileStore.h"
#include "servers/messaging/MessagingFrame.h"

namespace testkit {

// One connection to the loopback file server, served on the calling thread until the peer
// closes it or breaks the protocol: uploads announced with their size and MD5 and resumed from
// what the server holds, information about stored files, and downloads streamed in blocks.
class FileServerSession {
public:
    static constexpr int16_t FUPLOAD = 624;
    static constexpr int16_t FDATA = 625;
    static constexpr int16_t FGET = 626;
    static constexpr int16_t FSTART = 627;
    static constexpr int16_t FOK = 628;
    static constexpr int16_t FCANCEL = 629;
    static constexpr int16_t FINFO = 630;

    // A client sends 4 KiB blocks; a frame far beyond that is a broken stream.
    static constexpr int32_t MAX_FRAME = 16 * 1024 * 1024;

    FileServerSession(int fd, FileStore& store, std::size_t blockSize);

    void run();

private:
    std::optional<MessagingFrame> readFrame();
    bool readExact(std::string& into, std::size_t length);
    bool send(const MessagingFrame& frame);
    MessagingFrame replyTo(const MessagingFrame& request, int16_t code) const;

    // Each answers false when the connection is to be closed.
    bool handle(const MessagingFrame& request);
    bool onUpload(const MessagingFrame& request);
    bool onData(const MessagingFrame& request);
    bool onGet(const MessagingFrame& request);
    bool onStart(const MessagingFrame& request);

    int fd_;
    FileStore& store_;
    std::size_t blockSize_;
    std::optional<std::string> uploadGuid_;  // the upload this connection announced and still runs
    std::uint64_t upload_ = 0;               // and the store's name for that announcement
};

}  // namespace testkit
