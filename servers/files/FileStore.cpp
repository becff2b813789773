/*
 * Keeps each stored file as a pair in one folder: .data with the bytes and .info with size,
 * digest, completion and name. announce starts or resumes an upload and gives it a number; append
 * adds blocks under that number until the size is reached and the digest decides. Only the numbers
 * of running uploads live in memory, so a half-sent file can be resumed over a later connection.
 * One mutex spans the checks and the writes that rest on them.
 */
#include "servers/files/FileStore.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"

namespace testkit {

namespace {

constexpr std::size_t MAX_KEY_LENGTH = 128;

std::string lower(std::string text) {
    // The cast is needed because tolower is undefined for a negative char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

FileStore::FileStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
}

std::optional<std::string> FileStore::keyOf(std::string_view guid) {
    if (guid.empty() || guid.size() > MAX_KEY_LENGTH) return std::nullopt;
    for (char c : guid) {
        // Without dots and slashes a guid cannot lead out of the folder. Guids that differ only in
        // case become the same key.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return std::nullopt;
    }
    return lower(std::string(guid));
}

std::filesystem::path FileStore::pathFor(const std::string& key, const char* extension) const {
    return folder_ / (key + extension);
}

std::optional<FileStore::Facts> FileStore::readFacts(const std::string& key) const {
    std::ifstream in(pathFor(key, ".info"));
    Facts facts;
    int complete = 0;
    if (!(in >> facts.size >> facts.md5 >> complete)) return std::nullopt;
    in.get();
    std::getline(in, facts.name);
    facts.complete = complete != 0;
    std::error_code error;
    // The bytes held are measured from the data file, not recorded, so they hold good after an
    // upload breaks off; a missing file counts as 0.
    const auto held = std::filesystem::file_size(pathFor(key, ".data"), error);
    facts.held = error ? 0 : held;
    return facts;
}

bool FileStore::writeFacts(const std::string& key, const Facts& facts) const {
    std::ofstream out(pathFor(key, ".info"), std::ios::trunc);
    // The name goes last, on a line of its own, so that it may hold blanks.
    std::string name = facts.name;
    // getline reads the name back only up to the first line break.
    for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    // The "-" fills the place of an empty digest; without it the completion flag would be read as
    // the digest.
    out << facts.size << ' ' << (facts.md5.empty() ? "-" : facts.md5) << ' ' << (facts.complete ? 1 : 0) << '\n'
        << name << '\n';
    return static_cast<bool>(out.flush());
}

void FileStore::discard(const std::string& key) const {
    std::error_code ignored;
    std::filesystem::remove(pathFor(key, ".data"), ignored);
    std::filesystem::remove(pathFor(key, ".info"), ignored);
}

std::optional<FileStore::Facts> FileStore::facts(const std::string& guid) const {
    const auto key = keyOf(guid);
    if (!key) return std::nullopt;
    std::lock_guard lock(mutex_);
    return readFacts(*key);
}

std::optional<std::filesystem::path> FileStore::dataPath(const std::string& guid) const {
    const auto key = keyOf(guid);
    if (!key) return std::nullopt;
    return pathFor(*key, ".data");
}

FileStore::Start FileStore::announce(const std::string& guid, const std::string& name, std::uint64_t size,
                                     const std::string& md5, std::uint64_t& offset, std::uint64_t& upload) {
    const auto key = keyOf(guid);
    if (!key) return Start::Refused;
    std::lock_guard lock(mutex_);
    // An earlier announcement of this key loses its number here, so append refuses blocks another
    // connection still sends for it.
    latestUploads_.erase(*key);
    upload = ++lastUpload_;
    const std::string wantedMd5 = lower(md5);
    if (const auto known = readFacts(*key)) {
        const bool sameFile = known->size == size && known->md5 == wantedMd5;
        if (known->complete) {
            return sameFile ? Start::AlreadyComplete : Start::Refused;
        }
        // An unfinished file of the same size and digest goes on where it stopped: with 4096 of
        // 10000 bytes held, the offset is 4096. Another unfinished file under the key is thrown
        // away below.
        if (sameFile && known->held <= size) {
            offset = known->held;
            latestUploads_[*key] = upload;
            return Start::FromOffset;
        }
    }
    discard(*key);
    std::ofstream(pathFor(*key, ".data"), std::ios::binary | std::ios::trunc);
    // An empty file has nothing to send: it is complete at once when its digest is right.
    const bool emptyAndRight = size == 0 && wantedMd5 == oskit::HexText::lowercase(oskit::Md5::digest(""));
    if (size == 0 && !emptyAndRight) {
        discard(*key);
        return Start::Refused;
    }
    Facts facts{name, size, wantedMd5, 0, emptyAndRight};
    if (!writeFacts(*key, facts)) return Start::Refused;
    offset = 0;
    if (emptyAndRight) return Start::AlreadyComplete;
    latestUploads_[*key] = upload;
    return Start::FromOffset;
}

FileStore::Append FileStore::append(const std::string& guid, std::uint64_t upload, std::uint64_t offset,
                                    std::string_view bytes) {
    const auto key = keyOf(guid);
    if (!key) return Append::Refused;
    std::lock_guard lock(mutex_);
    const auto latest = latestUploads_.find(*key);
    if (latest == latestUploads_.end() || latest->second != upload) return Append::Refused;
    auto facts = readFacts(*key);
    // Blocks must follow on without gap or overlap and stay within the announced size: with 8192
    // of 10000 bytes held, only offset 8192 and at most 1808 bytes will do.
    if (!facts || facts->complete || offset != facts->held || bytes.size() > facts->size - facts->held) {
        return Append::Refused;
    }
    {
        std::ofstream out(pathFor(*key, ".data"), std::ios::binary | std::ios::app);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return Append::Refused;
    }
    if (facts->held + bytes.size() < facts->size) return Append::Accepted;
    latestUploads_.erase(latest);  // the upload ends here, whole or thrown away
    // The digest is taken over the whole file, so it also covers bytes from earlier connections.
    // On a mismatch both files go, and the next announcement starts from 0.
    const auto digest = oskit::Md5::ofFile(pathFor(*key, ".data").string());
    if (!digest || oskit::HexText::lowercase(*digest) != facts->md5) {
        discard(*key);
        return Append::Refused;
    }
    facts->complete = true;
    writeFacts(*key, *facts);
    return Append::Completed;
}

}  // namespace testkit
