#pragma once

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

// A file under the system's temporary folder holding the given bytes, removed when the
// object goes.
class TempFile {
public:
    explicit TempFile(std::string_view bytes) {
        std::string pattern = "/tmp/oskit-foundation-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("cannot create a temporary file");
        }
        ::close(fd);
        path_ = pattern;
        std::ofstream(path_, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
