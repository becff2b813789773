/*
 * Packs and unpacks gzip data in memory with zlib, growing the output by at most 64 KiB at a time.
 * Gzip::inflate() runs one InflateStream over the members in turn and appends them to one output,
 * so the cap counts all of them together. Bad input gives an absent result, while zlib failing to
 * start, or a compression that does not finish, throws.
 */
#include "oskit/foundation/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace oskit {

namespace {

constexpr int kGzipOrZlib = 15 + 32;  // window bits with automatic header detection
// Adding 16 to the largest window, 15, makes deflate write a gzip header and trailer instead of
// zlib's.
constexpr int kGzipOnly = 15 + 16;
constexpr std::size_t kStep = 64 * 1024;

Bytef* bytesOf(std::string_view data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
}

class InflateStream {
public:
    InflateStream() {
        if (inflateInit2(&stream_, kGzipOrZlib) != Z_OK) {
            throw std::runtime_error("zlib could not start");
        }
    }
    ~InflateStream() { inflateEnd(&stream_); }
    // zlib's inner state points back to its z_stream, so a copy would be unusable and would be
    // ended twice.
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    std::optional<std::string> run(std::string_view input, std::size_t maxOutput) {
        std::string output;
        while (true) {
            int status = step(input, output, maxOutput);
            // Anything but a finished member fails the whole call, and what was unpacked before it
            // is dropped. Empty input ends here too, as zlib can make no progress on it.
            if (status != Z_STREAM_END) {
                return std::nullopt;
            }
            if (input.empty()) {
                return output;
            }
            // The output so far is kept; bytes that do not form another member make the next
            // step() fail.
            inflateReset(&stream_);  // another member follows
        }
    }

private:
    // Inflates one member; the input is advanced past what it used.
    int step(std::string_view& input, std::string& output, std::size_t maxOutput) {
        int status = Z_OK;
        bool progressed = true;
        // A truncated stream uses up its input without reaching Z_STREAM_END; the progress test
        // keeps that from looping.
        while (status == Z_OK && progressed) {
            // One byte beyond the cap is room enough to tell that the cap was passed.
            std::size_t left = maxOutput - output.size();
            // With a cap of 10 and nothing unpacked yet the room is 11: exactly 10 bytes are
            // accepted, an 11th fails. The size is at most maxOutput at the top of each round, so
            // the subtraction above cannot wrap.
            std::size_t room = left < kStep ? left + 1 : kStep;
            std::size_t used = output.size();
            output.resize(used + room);
            // avail_in is an unsigned int, so a longer input is offered in parts.
            std::size_t offered = std::min<std::size_t>(input.size(), UINT_MAX);
            stream_.next_in = bytesOf(input);
            stream_.avail_in = static_cast<uInt>(offered);
            stream_.next_out = reinterpret_cast<Bytef*>(output.data() + used);
            stream_.avail_out = static_cast<uInt>(room);
            status = ::inflate(&stream_, Z_NO_FLUSH);
            std::size_t produced = room - stream_.avail_out;
            std::size_t consumed = offered - stream_.avail_in;
            // Cut back to the bytes really written before the size is held against the cap.
            output.resize(used + produced);
            input.remove_prefix(consumed);
            if (output.size() > maxOutput) {
                return Z_BUF_ERROR;
            }
            progressed = produced > 0 || consumed > 0;
        }
        return status;
    }

    z_stream stream_{};
};

}  // namespace

std::optional<std::string> Gzip::inflate(std::string_view compressed, std::size_t maxOutput) {
    return InflateStream().run(compressed, maxOutput);
}

std::string Gzip::compress(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipOnly, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib could not start");
    }
    std::string output;
    int status = Z_OK;
    while (status == Z_OK) {
        std::size_t offered = std::min<std::size_t>(data.size(), UINT_MAX);
        stream.next_in = bytesOf(data);
        stream.avail_in = static_cast<uInt>(offered);
        std::size_t used = output.size();
        output.resize(used + kStep);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + used);
        stream.avail_out = static_cast<uInt>(kStep);
        // Z_FINISH is passed once the whole rest fits in one offer. The rest only shrinks, so
        // later rounds pass it again, as zlib demands, and fetch output while the status is Z_OK,
        // until Z_STREAM_END.
        bool last = offered == data.size();
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        output.resize(used + kStep - stream.avail_out);
        data.remove_prefix(offered - stream.avail_in);
    }
    // Ended before the status is judged, so that the throw below does not leave zlib's memory
    // behind.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("gzip compression failed");
    }
    return output;
}

}  // namespace oskit
