#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// MD5 (RFC 1321), in one call or fed piece by piece. Kept for file checksums the file server
// compares; it protects nothing.
class Md5 {
public:
    static constexpr std::size_t kDigestLength = 16;
    static constexpr std::size_t kFileReadSize = 8192;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(std::string_view bytes);
    // The 16 digest bytes; the object starts over for a new digest afterwards.
    std::string finish();

    static std::string digest(std::string_view bytes);

    // Digest of a file's bytes read in 8192-byte pieces; absent when the file cannot be
    // opened or a read fails (never the digest of what was read so far).
    static std::optional<std::string> ofFile(const std::string& path);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace oskit
