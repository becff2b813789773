#pragma once

#include <optional>
#include <string>

#include "servers/files/FileStore.h"

// The web server's uploads, kept whole in the file server's store under an id the web server
// made: the uploader's file name is kept as a fact, never used as a path.
class WebFileStore {
public:
    explicit WebFileStore(testkit::FileStore& store) : store_(store) {}

    // False when the store refuses or cannot write the bytes.
    bool put(const std::string& id, const std::string& name, const std::string& bytes);
    // None when the store holds no whole file under the id.
    std::optional<std::string> read(const std::string& id) const;

private:
    testkit::FileStore& store_;
};
