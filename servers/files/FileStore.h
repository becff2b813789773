#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace testkit {

// The files of the loopback file server, kept in one folder: "<key>.data" holds the bytes (whole
// or, while an upload runs, the part received so far) and "<key>.info" what the uploader
// announced. A file's key is its guid in lower case; a guid that is not a plain id is refused, so
// no guid can name a path outside the folder.
class FileStore {
public:
    struct Facts {
        std::string name;
        std::uint64_t size = 0;
        std::string md5;       // as announced, lower case
        std::uint64_t held = 0;  // bytes received so far
        bool complete = false;
    };

    // What an announced upload is to do.
    enum class Start { FromOffset, AlreadyComplete, Refused };

    explicit FileStore(std::filesystem::path folder);

    static std::optional<std::string> keyOf(std::string_view guid);

    std::optional<Facts> facts(const std::string& guid) const;
    std::optional<std::filesystem::path> dataPath(const std::string& guid) const;

    // An upload announced: the same file announced again goes on from what it holds (resume);
    // another announcement under a guid whose file is complete is refused. `upload` names this
    // announcement: only the latest one of a file appends to it, so the blocks of an earlier
    // connection that still come in after the uploader announced the file again are refused.
    Start announce(const std::string& guid, const std::string& name, std::uint64_t size, const std::string& md5,
                   std::uint64_t& offset, std::uint64_t& upload);
    // Appends a block of the upload at the end of what is held; refused when the upload is no
    // longer the file's latest, the offset is not that end, the block runs past the announced
    // size or the write fails. A block that completes the file completes it only when its MD5 is
    // the announced one; otherwise the part is thrown away.
    enum class Append { Accepted, Completed, Refused };
    Append append(const std::string& guid, std::uint64_t upload, std::uint64_t offset, std::string_view bytes);

private:
    std::filesystem::path pathFor(const std::string& key, const char* extension) const;
    std::optional<Facts> readFacts(const std::string& key) const;
    bool writeFacts(const std::string& key, const Facts& facts) const;
    void discard(const std::string& key) const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::uint64_t> latestUploads_;  // by key
    std::uint64_t lastUpload_ = 0;
};

}  // namespace testkit
