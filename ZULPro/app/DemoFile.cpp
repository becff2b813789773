/*
 * Builds a text line naming the launch, pads it to SIZE with generated bytes, and takes the MD5 by
 * path only once the file is written.
 */
#include "ZULPro/app/DemoFile.h"

#include <random>

#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/FileManager.h"

std::optional<DemoFile> DemoFile::write(const std::filesystem::path& folder, int64_t launch) {
    std::string bytes = "ZULPro demo file, launch " + std::to_string(launch) + "\n";
    // Seeded by the launch, so the same number gives the same bytes again.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(launch));
    while (bytes.size() < SIZE) bytes.push_back(static_cast<char>(generator()));
    const auto path = folder / "demo-file.bin";
    if (!oskit::FileManager::createFolder(folder) || !oskit::FileManager::writeAtomically(path, bytes)) {
        return std::nullopt;
    }
    return DemoFile{path.string(), XJUtil::getFileMD5AtPath(path.string())};
}
