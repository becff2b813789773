/*
 * Lists the groups, tab icons and picture files of the bundle folder, reading the disk again on
 * each call and keeping nothing in memory. A group number is a position in the name-sorted list of
 * sub-folders, so it means the same group in the icon list and in the file lists while the folder
 * is unchanged. The file lists are built by narrowing: regular files first, then without the icon,
 * then one extension only.
 */
#include "ZULPro/view/message/keyboard/AnimatedGifHelper.h"

#include <algorithm>
#include <filesystem>

#include "oskit/foundation/AppFolders.h"

namespace fs = std::filesystem;

namespace {

fs::path rootFolder() { return oskit::AppFolders::resources() / AnimatedGifHelper::FOLDER; }

// Names of the entries of the given kind (links are not followed), sorted as plain text.
std::vector<std::string> sortedNames(const fs::path& folder, fs::file_type kind)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets the error code instead of throwing, so the caller gets
    // an empty list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->symlink_status(error).type() == kind) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string extensionOf(const std::string& path)
{
    const std::string extension = fs::path(path).extension().string();
    // The standard library keeps the dot, so ".gif" becomes "gif". Upper and lower case stay
    // distinct.
    return extension.empty() ? extension : extension.substr(1);
}

}  // namespace

std::vector<std::string> AnimatedGifHelper::groupFolders() { return sortedNames(rootFolder(), fs::file_type::directory); }

std::vector<std::string> AnimatedGifHelper::getAnimatedGifIcon()
{
    const std::string root = rootFolder().string();
    std::vector<std::string> icons;
    for (const auto& group : groupFolders()) icons.push_back(root + "/" + group + "/" + ICON);
    return icons;
}

std::vector<std::string> AnimatedGifHelper::getAnimatedGifFileName(long group)
{
    const auto groups = groupFolders();
    if (group < 0 || group >= static_cast<long>(groups.size())) return {};
    const std::string folder = rootFolder().string() + "/" + groups[static_cast<size_t>(group)];
    std::vector<std::string> paths;
    for (const auto& name : sortedNames(folder, fs::file_type::regular)) {
        if (name != ICON) paths.push_back(folder + "/" + name);
    }
    return paths;
}

std::vector<std::string> AnimatedGifHelper::getAnimatedGifFileName_pathExtension(long group,
                                                                                const std::string& extension)
{
    auto paths = getAnimatedGifFileName(group);
    std::erase_if(paths, [&](const std::string& path) { return extensionOf(path) != extension; });
    return paths;
}
