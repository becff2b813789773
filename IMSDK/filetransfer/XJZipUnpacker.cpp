#include "IMSDK/filetransfer/XJZipUnpacker.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "IMSDK/utilites/XJLog.h"

namespace {

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

struct Entry {
    std::string name;
    bool isFolder = false;
};

// Every entry of the archive, in order; none when the archive cannot be read.
std::optional<std::vector<Entry>> listEntries(unzFile archive) {
    std::vector<Entry> entries;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            return std::nullopt;
        }
        Entry entry{name, false};
        entry.isFolder = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool writeCurrentEntry(unzFile archive, const std::filesystem::path& target) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    char buffer[64 * 1024];
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
        out.write(buffer, read);
    }
    // A damaged entry fails its checksum at the close.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    return read == 0 && closed && static_cast<bool>(out.flush());
}

}  // namespace

std::optional<std::vector<std::string>> XJZipUnpacker::stepsOf(std::string_view entryName) {
    if (entryName.empty() || entryName.front() == '/' || entryName.front() == '\\' ||
        (entryName.size() > 1 && entryName[1] == ':') || entryName.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (start <= entryName.size()) {
        const std::size_t end = entryName.find_first_of("/\\", start);
        const std::string_view step = entryName.substr(start, end == std::string_view::npos ? end : end - start);
        if (step == "..") {
            return std::nullopt;
        }
        if (!step.empty() && step != ".") {
            steps.emplace_back(step);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (steps.empty()) {
        return std::nullopt;
    }
    return steps;
}

bool XJZipUnpacker::unpack(const std::string& archivePath, const std::string& folder) {
    Archive archive(unzOpen64(archivePath.c_str()));
    if (!archive) {
        return false;
    }
    const auto entries = listEntries(archive.get());
    if (!entries) {
        return false;
    }
    std::vector<std::filesystem::path> targets;
    for (const auto& entry : *entries) {
        const auto steps = stepsOf(entry.name);
        if (!steps) {
            XJLog::w_andInfo("+[XJZipUnpacker unpack]", "entry outside the folder: " + entry.name);
            return false;
        }
        std::filesystem::path target = folder;
        for (const auto& step : *steps) target /= step;
        targets.push_back(std::move(target));
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::size_t index = 0;
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK && index < targets.size();
         status = unzGoToNextFile(archive.get()), ++index) {
        const auto& target = targets[index];
        if ((*entries)[index].isFolder) {
            std::filesystem::create_directories(target, error);
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), error);
        if (!writeCurrentEntry(archive.get(), target)) {
            return false;
        }
    }
    return index == targets.size();
}
