#pragma once
// The upload of the user's own avatar to the company's web server: a multipart form with the
// session's fields and the JPEG file, and the reading of the server's JSON answer, which is
// outside input: bounded, typed and checked before its path is saved in the profile.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "oskit/net/HttpRequest.h"
#include "oskit/net/HttpResponse.h"

class XJLoginInfo;

class AvatarUpload {
public:
    // The most a reply may hold, and the longest picture path taken from it.
    static constexpr std::size_t longestReply = 64 * 1024;
    static constexpr std::size_t longestPath = 2048;
    static constexpr std::size_t longestMessage = 200;  // characters of "err_msg" shown

    struct Outcome {
        bool accepted = false;
        std::string picturePath;  // when accepted
        std::string message;      // the server's "err_msg" when refused
    };

    // POST "<web server>/api/common/upload.html"; the file part only when the file has bytes.
    static oskit::HttpRequest request(const XJLoginInfo& info, const std::string& fileName, const std::string& filePath,
                                      bool hasBytes);
    // None when the answer is not a usable reply (no answer, a status outside 2xx, not JSON, too
    // big, a path that is missing, too long or holds control characters).
    static std::optional<Outcome> readReply(const oskit::HttpResponse& response);
    // Writes `bytes` to `staging`, posts them under `fileName` and removes the file again;
    // `done` gets what `readReply` makes of the answer, on the queue the HTTP client answers on.
    static void send(const XJLoginInfo& info, const std::string& fileName, const std::string& bytes,
                     const std::filesystem::path& staging, std::function<void(std::optional<Outcome>)> done);
    // "Avatar_<local time as yyyyMMddHHmmssSSS>.jpg"
    static std::string fileName(double now);
};
