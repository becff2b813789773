/*
 * Keeps a mutex-guarded byte count that addSent raises and pauseBeforePacket lowers by one limit
 * at a time. The caller then waits through pause, which doesn't take the lock, so a waiting upload
 * doesn't block the others.
 */
#include "IMSDK/filetransfer/XJUploadPace.h"

#include <condition_variable>
#include <limits>

#include "oskit/foundation/Clock.h"

uint64_t XJUploadPace::fileDataLength() const {
    std::lock_guard guard(lock_);
    return fileDataLength_;
}

void XJUploadPace::setFileDataLength(uint64_t bytes) {
    std::lock_guard guard(lock_);
    fileDataLength_ = bytes;
}

int64_t XJUploadPace::pauseBeforePacket(uint64_t limitKiB) {
    // A larger limit would wrap when turned into bytes: 2^54 KiB would come out as 0, which means
    // no limit.
    constexpr uint64_t largestLimitKiB = std::numeric_limits<uint64_t>::max() / 1024;
    const uint64_t limit = (limitKiB > largestLimitKiB ? largestLimitKiB : limitKiB) * 1024;
    std::lock_guard guard(lock_);
    if (limit != 0 && fileDataLength_ >= limit) {
        fileDataLength_ -= limit;
        return LIMIT_PAUSE_MICROS;
    }
    return PACKET_PAUSE_MICROS;
}

void XJUploadPace::addSent(uint64_t bytes) {
    std::lock_guard guard(lock_);
    const uint64_t room = std::numeric_limits<uint64_t>::max() - fileDataLength_;
    fileDataLength_ += bytes < room ? bytes : room;
}

void XJUploadPace::pause(int64_t micros) {
    std::mutex mutex;
    // Nothing notifies this and the predicate stays false, so the wait lasts until its deadline.
    std::condition_variable never;
    const auto clock = oskit::Clock::current();
    clock->waitUntil(mutex, never, clock->monotonicMicros() + micros, [] { return false; });
}
