#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "oskit/foundation/FileManager.h"

// Stands in for the flush to the disk while it lives: each flush asks the watch, with the path its
// descriptor names, whether it succeeds. The watch runs on the thread that flushes.
class SyncWatch {
public:
    using Watch = std::function<bool(const std::filesystem::path& path, int fd)>;

    explicit SyncWatch(Watch watch)
    {
        oskit::FileManager::setSyncHook([watch = std::move(watch)](int fd) { return watch(pathOf(fd), fd); });
    }
    ~SyncWatch() { oskit::FileManager::setSyncHook({}); }
    SyncWatch(const SyncWatch&) = delete;
    SyncWatch& operator=(const SyncWatch&) = delete;

    static std::filesystem::path pathOf(int fd)
    {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    }
};
