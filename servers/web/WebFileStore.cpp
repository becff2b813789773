/*
 * Puts whole files into the file store in one step and reads them back only when complete. The
 * store's two-step upload, announce then append, is hidden behind put.
 */
#include "servers/web/WebFileStore.h"

#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"

bool WebFileStore::put(const std::string& id, const std::string& name, const std::string& bytes) {
    std::uint64_t offset = 0;
    std::uint64_t upload = 0;
    const std::string md5 = oskit::HexText::lowercase(oskit::Md5::digest(bytes));
    const auto started = store_.announce(id, name, bytes.size(), md5, offset, upload);
    // Bytes the store already holds complete count as success and are not appended again.
    return started == testkit::FileStore::Start::AlreadyComplete ||
           (started == testkit::FileStore::Start::FromOffset &&
            store_.append(id, upload, 0, bytes) == testkit::FileStore::Append::Completed);
}

std::optional<std::string> WebFileStore::read(const std::string& id) const {
    const auto facts = store_.facts(id);
    const auto path = store_.dataPath(id);
    // An upload that was begun but not finished reads as absent.
    if (!facts || !facts->complete || !path) return std::nullopt;
    return oskit::FileManager::readFile(*path);
}
