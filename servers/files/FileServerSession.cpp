/*
 * Serves the file-transfer commands of one connection, one frame after another: run reads a frame,
 * handle picks the method for its code, and a missing frame or a false from handle ends the loop.
 * An upload spans many frames, so its guid and the store's number for it are kept between them. A
 * download is streamed within one call, and no request is read meanwhile.
 */
#include "servers/files/FileServerSession.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>

namespace testkit {

namespace {

std::string prop(const MessagingFrame& frame, const std::string& key) {
    const auto found = frame.props.find(key);
    return found == frame.props.end() ? std::string() : found->second;
}

// Takes decimal digits only, and the whole text: "42" gives 42, while "", "-1", "42x" and a value
// beyond 64 bits give nothing.
std::optional<std::uint64_t> number(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

FileServerSession::FileServerSession(int fd, FileStore& store, std::size_t blockSize)
    : fd_(fd), store_(store), blockSize_(blockSize) {}

void FileServerSession::run() {
    while (auto request = readFrame()) {
        if (!handle(*request)) break;
    }
}

// False covers both the peer's close, where recv gives 0, and an error, even when part of the
// bytes had come; a call interrupted by a signal is retried.
bool FileServerSession::readExact(std::string& into, std::size_t length) {
    into.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::recv(fd_, into.data() + done, length - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<MessagingFrame> FileServerSession::readFrame() {
    std::string head;
    if (!readExact(head, MessagingFrame::HEAD_LENGTH)) return std::nullopt;
    const int32_t length = MessagingFrame::cmdLengthOf(head);
    // The length counts the head too and is checked before a buffer is sized from it. A frame that
    // is only a head ends the connection, as do a negative length and one above 16 MiB.
    if (length <= static_cast<int32_t>(MessagingFrame::HEAD_LENGTH) || length > MAX_FRAME) return std::nullopt;
    MessagingFrame frame = MessagingFrame::decodeHead(head);
    std::string body;
    // File commands travel in plain text.
    if (!readExact(body, static_cast<std::size_t>(length) - MessagingFrame::HEAD_LENGTH) || frame.encryptType != 0 ||
        !frame.decodeBody(body, std::nullopt, std::string())) {
        return std::nullopt;
    }
    return frame;
}

bool FileServerSession::send(const MessagingFrame& frame) {
    const std::string bytes = frame.encode(std::nullopt, std::string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

MessagingFrame FileServerSession::replyTo(const MessagingFrame& request, int16_t code) const {
    MessagingFrame reply;
    // A reply carries the cmdOrder of its request, so the blocks of one download share it.
    reply.cmdOrder = request.cmdOrder;
    reply.protocolVer = request.protocolVer;
    reply.cmdCode = code;
    return reply;
}

bool FileServerSession::handle(const MessagingFrame& request) {
    switch (request.cmdCode) {
        case FUPLOAD: return onUpload(request);
        case FDATA: return onData(request);
        case FGET: return onGet(request);
        case FSTART: return onStart(request);
        case FOK: return true;  // the end of a download: nothing to answer
        default: return send(replyTo(request, FCANCEL));
    }
}

bool FileServerSession::onUpload(const MessagingFrame& request) {
    const std::string guid = prop(request, "fguid");
    const auto size = number(prop(request, "fsize"));
    std::uint64_t offset = 0;
    const auto start = size ? store_.announce(guid, prop(request, "fname"), *size, prop(request, "fmd5"), offset, upload_)
                            : FileStore::Start::Refused;
    // A new announcement ends the one before it on this connection, even when it is refused or the
    // file is already complete.
    uploadGuid_.reset();
    if (start == FileStore::Start::AlreadyComplete) return send(replyTo(request, FOK));
    if (start == FileStore::Start::Refused) return send(replyTo(request, FCANCEL));
    uploadGuid_ = guid;
    MessagingFrame reply = replyTo(request, FSTART);
    reply.props["fguid"] = guid;
    reply.props["fpointer"] = std::to_string(offset);
    return send(reply);
}

bool FileServerSession::onData(const MessagingFrame& request) {
    // Blocks of an upload already refused are dropped: the refusal was the answer.
    if (!uploadGuid_ || prop(request, "fguid") != *uploadGuid_) return true;
    const auto offset = number(prop(request, "fpointer"));
    const auto length = number(prop(request, "fbytes"));
    // An unreadable number, or an fbytes that differs from the content's real length, ends the
    // upload without asking the store.
    const auto result = offset && length && *length == request.content.size()
                            ? store_.append(*uploadGuid_, upload_, *offset, request.content)
                            : FileStore::Append::Refused;
    // A block that leaves the file unfinished gets no reply. The peer hears once, at completion or
    // refusal, and clearing uploadGuid_ then lets the check above drop blocks still under way.
    if (result == FileStore::Append::Accepted) return true;
    uploadGuid_.reset();
    return send(replyTo(request, result == FileStore::Append::Completed ? FOK : FCANCEL));
}

bool FileServerSession::onGet(const MessagingFrame& request) {
    const std::string guid = prop(request, "fguid");
    const auto facts = store_.facts(guid);
    MessagingFrame reply = replyTo(request, FINFO);
    reply.props["fguid"] = guid;
    if (!facts) {
        reply.props["ferror"] = "-1";
        return send(reply);
    }
    // Where -1 above means the store has no facts for the guid, -2 means the upload is not
    // finished; the facts sent with it are those announced.
    reply.props["ferror"] = facts->complete ? "0" : "-2";
    reply.props["fmd5"] = facts->md5;
    reply.props["fname"] = facts->name;
    reply.props["fsize"] = std::to_string(facts->size);
    return send(reply);
}

bool FileServerSession::onStart(const MessagingFrame& request) {
    const std::string guid = prop(request, "fguid");
    const auto facts = store_.facts(guid);
    const auto offset = number(prop(request, "fpoint"));
    const auto path = store_.dataPath(guid);
    std::ifstream in;
    if (facts && facts->complete && offset && *offset <= facts->size && path) {
        in.open(*path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(*offset));
    }
    if (!in) return send(replyTo(request, FCANCEL));
    std::uint64_t position = *offset;
    std::string block(blockSize_, '\0');
    do {
        // With 64 KiB blocks, a file of 150000 bytes read from 0 goes out as 65536, 65536 and
        // 18928 bytes, at positions 0, 65536 and 131072.
        const auto wanted = std::min<std::uint64_t>(blockSize_, facts->size - position);
        block.resize(static_cast<std::size_t>(wanted));
        if (wanted > 0 && !in.read(block.data(), static_cast<std::streamsize>(wanted))) return false;
        MessagingFrame data = replyTo(request, FDATA);
        data.props["fguid"] = guid;
        data.props["fpointer"] = std::to_string(position);
        data.content = block;
        if (!send(data)) return false;
        position += wanted;
    } while (position < facts->size);  // an empty file still gets its one (empty) block
    return true;
}

}  // namespace testkit
