/*
 * Holds one process-wide temporary folder and builds, caches, creates and removes the PPTemp
 * folders below it. SetNDFTempPath chooses the folder, otherwise GetNDFTempPath settles on a
 * per-user default at first use. BuildPPTempPath turns folder, stamp and kind into a path and
 * remembers it by kind; CreateNDFTempPath and RemoveNDFTempPath take their path from there, so a
 * later change of folder must clear the remembered paths.
 */
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/Util/NDFTime.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

constexpr const char* kPPTemp = "PPTemp";
// Longest path that fits an NDF_MAX_PATH buffer with its terminator; longer ones are cut, not
// refused.
constexpr size_t kMaxBuiltPath = NDF_MAX_PATH - 1;

std::string s_tempPath;
std::string s_pathCache[3];
int64_t s_cacheStamp = 0;
uint32_t s_kind2Value = 0;

// Unknown kinds such as 7 or -1 fall back to slot 0, which keeps the index inside s_pathCache.
int CacheSlot(int kind) { return (kind == 1 || kind == 2) ? kind : 0; }

// The temporary path is a folder whether or not it was given with its trailing separator.
std::string TempFolder()
{
    std::string folder = GetNDFTempPath();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

std::string DefaultTempPath()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CACHE_HOME is ignored. HOME=/home/u gives /home/u/.cache/ndf/, and with
    // neither variable the result is /tmp/.cache/ndf/.
    std::string base = (cache && *cache == '/') ? cache : std::string(home && *home ? home : "/tmp") + "/.cache";
    return base + "/ndf/";
}

// The PPTemp folder must be a real folder of this user that nobody else can enter: page files of
// shared pictures wait in it.
bool EnsurePrivateRoot(const std::string& root)
{
    // The result is ignored because the folder may exist already; the lstat below decides. A
    // symbolic link fails S_ISDIR there.
    mkdir(root.c_str(), 0700);
    struct stat info {};
    if (lstat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
    // Mode 0755 leaves 055 under the mask, so the folder is tightened to 0700 before use.
    return (info.st_mode & 077) == 0 || chmod(root.c_str(), 0700) == 0;
}

}  // namespace

bool SetNDFTempPath(const char* path)
{
    if (!path || !*path) {
        printf("Null or empty string: szTmpPath=\"%s\".\n", path ? path : "");
        return false;
    }
    if (!NDFIsDirectory(path)) {
        printf("szTmpPath=\"%s\" dosen't exit.\n", path);
        if (!NDFCreateDirectory(path)) {
            printf("Failed to create Folder\"%s\".\n", path);
            return false;
        }
        printf("Folder\"%s\" created sucessfully.\n", path);
    }
    const std::string chosen = std::string(path).substr(0, kMaxBuiltPath);
    if (chosen != s_tempPath) {
        // Paths built below the previous folder must not outlive it: that folder may be gone.
        for (std::string& cached : s_pathCache) cached.clear();
        s_tempPath = chosen;
    }
    return true;
}

const std::string& GetNDFTempPath()
{
    if (s_tempPath.empty()) {
        s_tempPath = DefaultTempPath();
        NDFCreateDirectory(s_tempPath.c_str());
    }
    return s_tempPath;
}

void ResetPPTempPathCache()
{
    s_pathCache[0].clear();
    s_pathCache[1].clear();
    s_cacheStamp = NDFGetSecondsSince1970();
}

bool GetPPTempPathCache(std::string* szTmpPath, int kind)
{
    const std::string& cached = s_pathCache[CacheSlot(kind)];
    if (cached.empty()) return false;
    *szTmpPath = cached;
    return true;
}

bool BuildPPTempPath(std::string* out, int kind)
{
    if (!out) return false;
    if (GetPPTempPathCache(out, kind)) return true;
    // Each half is printed with its own %x and no padding: a stamp of 0 gives the name "00",
    // 0x12345678 gives "012345678".
    const unsigned high = static_cast<unsigned>(static_cast<uint64_t>(s_cacheStamp) >> 32);
    const unsigned low = static_cast<unsigned>(static_cast<uint64_t>(s_cacheStamp) & 0xFFFFFFFF);
    char built[NDF_MAX_PATH * 2];
    const std::string folder = TempFolder();
    switch (CacheSlot(kind)) {
    case 1:
        snprintf(built, sizeof built, "%s%s%s%c%x%x%c", folder.c_str(), kPPTemp, "", '/', high, low, '/');
        break;
    case 2:
        snprintf(built, sizeof built, "%s%s%s%c%x%x%c%x%c", folder.c_str(), kPPTemp, "", '/', high, low, '/',
                 s_kind2Value, '/');
        break;
    default:
        // Unlike kinds 1 and 2 this path has no trailing slash. EnsurePrivateRoot needs that,
        // since lstat follows a link when the path ends in a slash.
        snprintf(built, sizeof built, "%s%s%s", folder.c_str(), kPPTemp, "");
        break;
    }
    *out = std::string(built).substr(0, kMaxBuiltPath);
    s_pathCache[CacheSlot(kind)] = *out;
    return true;
}

bool CreateNDFTempPath(int kind)
{
    std::string path;
    std::string root;
    if (!BuildPPTempPath(&path, kind) || !BuildPPTempPath(&root, 0)) return false;
    // The mkdir in EnsurePrivateRoot makes a single level, so the folders above PPTemp must exist
    // first.
    NDFCreateDirectory(TempFolder().c_str());
    if (!EnsurePrivateRoot(root)) {
        NDFTrace("NDFPptZlibUtil::CreateNDFTempPath(). Failed to create directory %s.\n", root.c_str());
        return false;
    }
    if (NDFIsDirectory(path.c_str())) return true;
    if (!NDFCreateDirectory(path.c_str())) {
        NDFTrace("NDFPptZlibUtil::CreateNDFTempPath(). Failed to create directory %s.\n", path.c_str());
        return false;
    }
    return true;
}

bool RemoveNDFTempPath(int kind)
{
    std::string path;
    if (!BuildPPTempPath(&path, kind) || !NDFIsDirectory(path.c_str())) return false;
    // With no folder to keep, the kind's own folder goes too; kind 0 takes the folders of the
    // other kinds with it.
    if (!NDFRemoveDirectory(path.c_str(), nullptr)) {
        NDFTrace("NDFPptZlibUtil::CreateNDFTempPath(). Failed to remove directory %s.\n", path.c_str());
        return false;
    }
    return true;
}
