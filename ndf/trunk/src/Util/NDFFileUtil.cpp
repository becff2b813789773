/*
 * Creates, removes, tests and splits paths on a POSIX file system. The folder tests use lstat, and
 * both recursive removals rely on this to unlink a symbolic link instead of descending into its
 * target. Listing a folder is finished before its entries are deleted.
 */
#include "ndf/trunk/src/Util/NDFFileUtil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ndf/trunk/src/Util/NDFString.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// EEXIST is also reported when a plain file has the name, so NDFCreateDirectoryTree checks the
// final path again.
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// Sets opened to false for an unreadable folder, which an empty list alone could not tell from an
// empty folder.
std::vector<std::string> ListEntries(const char* path, bool* opened)
{
    std::vector<std::string> entries;
    DIR* dir = opendir(path);
    *opened = dir != nullptr;
    if (!dir) return entries;
    while (const dirent* entry = readdir(dir)) {
        if (!NDFIsDotEntry(entry->d_name)) entries.emplace_back(entry->d_name);
    }
    closedir(dir);
    return entries;
}

}  // namespace

bool NDFCreateDirectory(const char* path)
{
    if (!path || !*path) return false;
    return NDFCreateDirectoryTree(path);
}

bool NDFCreateDirectoryTree(const char* path)
{
    std::string folder(path);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Starting at 1 skips the root slash: "/a/b/c" makes "/a" and "/a/b" here and "/a/b/c" after
    // the loop.
    for (size_t pos = folder.find('/', 1); pos != std::string::npos; pos = folder.find('/', pos + 1)) {
        MakeFolder(folder.substr(0, pos));
    }
    MakeFolder(folder);
    return NDFIsDirectory(path);
}

bool NDFRemoveDirectory(const char* path, const char* keep)
{
    if (!path || !*path) return false;
    struct stat info {};
    // A path that is already gone counts as removed.
    if (lstat(path, &info) != 0) return true;
    if (!S_ISDIR(info.st_mode)) return unlink(path) == 0;

    bool opened = false;
    bool allRemoved = true;
    for (const std::string& entry : ListEntries(path, &opened)) {
        const std::string entryPath = NDFJoinPath(path, entry.c_str());
        if (NDFIsDirectory(entryPath.c_str())) {
            // The call stands left of && so that the remaining entries are still removed after one
            // has failed.
            allRemoved = NDFRemoveDirectory(entryPath.c_str(), keep) && allRemoved;
        } else {
            allRemoved = unlink(entryPath.c_str()) == 0 && allRemoved;
        }
    }
    if (!opened || !allRemoved) return false;
    // The false answer travels up through allRemoved, so the folders above the kept one survive as
    // well.
    if (keep && std::strlen(keep) == std::strlen(path) && NDFStrICmp(keep, path) == 0) {
        NDFRemoveDirContents(path);
        return false;
    }
    NDFRemoveDirContents(path);
    return rmdir(path) == 0;
}

void NDFRemoveDirContents(const char* path)
{
    if (!NDFIsDirectory(path)) {
        unlink(path);
        return;
    }
    bool opened = false;
    for (const std::string& entry : ListEntries(path, &opened)) {
        const std::string entryPath = NDFJoinPath(path, entry.c_str());
        NDFRemoveDirContents(entryPath.c_str());
        // After the recursion a file or link is already unlinked; a folder is merely emptied and
        // still needs rmdir.
        if (NDFIsDirectory(entryPath.c_str())) rmdir(entryPath.c_str());
    }
}

bool NDFDeleteFile(const char* path)
{
    if (!path) return false;
    unlink(path);
    return true;
}

bool NDFIsDirectory(const char* path)
{
    struct stat info {};
    return path && lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool NDFIsFile(const char* path)
{
    struct stat info {};
    return path && lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool NDFIsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

std::string NDFJoinPath(const char* folder, const char* name)
{
    std::string joined(folder);
    if (joined.empty() || joined.back() != '/') joined += '/';
    return joined + name;
}

void NDFSplitPath(const char* path, std::string* drive, std::string* folder, std::string* name,
                  std::string* ext)
{
    const std::string text(path ? path : "");
    size_t begin = 0;
    if (text.size() >= 2 && text[1] == ':') begin = 2;
    // A second colon ends the name: "C:\dir\file:tag" gives the name "file".
    size_t end = text.find(':', begin);
    if (end == std::string::npos) end = text.size();

    size_t scan = end;
    while (scan > begin && !IsSeparator(text[scan - 1])) {
        if (text[scan - 1] == '.') {
            end = scan - 1;
            break;
        }
        --scan;
    }
    // True just when the scan stopped at a dot behind the last separator: "/dir/a.tar.gz" splits
    // into "a.tar" and ".gz", while "/a.b/file" has no extension.
    const bool hasExtension = scan > begin && text[scan - 1] == '.' && end == scan - 1;
    size_t nameBegin = end;
    while (nameBegin > begin && !IsSeparator(text[nameBegin - 1])) --nameBegin;

    if (drive) *drive = text.substr(0, begin);
    if (folder) *folder = text.substr(begin, nameBegin - begin);
    if (name) *name = text.substr(nameBegin, end - nameBegin);
    if (ext) *ext = hasExtension ? text.substr(end) : std::string();
}
