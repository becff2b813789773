/*
 * Moves or copies a damaged file to a free, time-stamped name in its own folder, and keeps a note
 * beside a file found damaged while in use. The note follows the file's fate: noteFoundDamaged()
 * writes it, foundDamaged() reads it back or drops it when the file is gone, and keepAside()
 * removes it once the file has moved.
 */
#include "oskit/foundation/DamagedFile.h"

#include <utility>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/FileManager.h"

namespace oskit {

namespace {

// Enough for a store damaged again and again within one second.
constexpr int mostNamesTried = 100;

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix)
{
    return path.string() + suffix;
}

std::filesystem::path noteOf(const std::filesystem::path& file)
{
    return withSuffix(file, "-damaged");
}

// A left-over companion alone makes a name unusable, since file and companions must share one new
// name.
bool isFree(const std::filesystem::path& aside, const std::vector<std::string>& suffixes)
{
    if (FileManager::exists(aside))
        return false;
    for (const auto& suffix : suffixes)
        if (FileManager::exists(withSuffix(aside, suffix)))
            return false;
    return true;
}

std::optional<std::filesystem::path> freeAsidePath(const std::filesystem::path& file,
                                                   const std::vector<std::string>& suffixes)
{
    // The time is read once, so the tries differ only in their ending:
    // "NAME.damaged-20261218-024109", then the same with "-2", up to "-100".
    const std::string name = DamagedFile::asideName(file.filename().string(), Clock::current()->wallMicros());
    for (int tried = 1; tried <= mostNamesTried; ++tried) {
        const auto aside = file.parent_path() / (tried == 1 ? name : name + "-" + std::to_string(tried));
        if (isFree(aside, suffixes))
            return aside;
    }
    return std::nullopt;
}

} // namespace

std::string DamagedFile::asideName(const std::string& name, long long wallMicros)
{
    // "2026-12-18 02:41:09.500" becomes "20261218-024109".
    const std::string local = ConsoleLog::timestamp(wallMicros).substr(0, 19);
    // The cut at 19 characters has already dropped the milliseconds.
    std::string stamp;
    for (const char c : local) {
        if (c == ' ')
            stamp += '-';
        else if (c != '-' && c != ':')
            stamp += c;
    }
    return name + ".damaged-" + stamp;
}

std::optional<std::filesystem::path> DamagedFile::keepAside(const std::filesystem::path& file,
                                                            const std::vector<std::string>& companionSuffixes)
{
    if (!FileManager::exists(file))
        return std::nullopt;
    const auto aside = freeAsidePath(file, companionSuffixes);
    if (!aside)
        return std::nullopt;
    // Old and new path of each companion moved so far; undo() plays them back, last one first.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    auto undo = [&moved] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            FileManager::moveItem(it->second, it->first);
    };
    for (const auto& suffix : companionSuffixes) {
        const auto companion = withSuffix(file, suffix);
        if (!FileManager::exists(companion))
            continue;
        if (!FileManager::moveItem(companion, withSuffix(*aside, suffix))) {
            undo();
            return std::nullopt;
        }
        moved.emplace_back(companion, withSuffix(*aside, suffix));
    }
    if (!FileManager::moveItem(file, *aside)) {
        undo();
        return std::nullopt;
    }
    // Only after the file has moved: a note left here would make foundDamaged() blame the new file
    // that takes this place.
    FileManager::removeItem(noteOf(file));
    // The new names outlast a power cut before a new file takes the old one.
    FileManager::syncToDisk(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    return aside;
}

std::optional<std::filesystem::path> DamagedFile::keepCopy(const std::filesystem::path& file)
{
    const auto aside = freeAsidePath(file, {});
    std::error_code failed;
    // With copy_options::none the copy fails rather than overwrites if the name was taken in the
    // meantime. A missing source also ends here, as an error code instead of an exception.
    if (!aside || !std::filesystem::copy_file(file, *aside, std::filesystem::copy_options::none, failed))
        return std::nullopt;
    return aside;
}

bool DamagedFile::noteFoundDamaged(const std::filesystem::path& file, const std::string& reason)
{
    return FileManager::writeAtomically(noteOf(file), reason);
}

std::optional<std::string> DamagedFile::foundDamaged(const std::filesystem::path& file)
{
    const auto note = noteOf(file);
    if (!FileManager::exists(note))
        return std::nullopt;
    // A note that outlived its file would be held against the next file of that name.
    if (!FileManager::exists(file)) {
        FileManager::removeItem(note);
        return std::nullopt;
    }
    // A note that cannot be read still counts as damage, with an empty reason.
    return FileManager::readFile(note).value_or("");
}

}  // namespace oskit
