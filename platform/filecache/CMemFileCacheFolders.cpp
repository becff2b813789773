// The block cache's folders and files: where they are, making them private, and clearing what
// earlier runs left behind.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/filecache/CMemFileCache.h"
#include "platform/network/RtFolders.h"
#include "platform/network/RtLog.h"

namespace {

// With the slash left on, a link as the last part of the path would be followed even under
// O_NOFOLLOW. The root "/" stays as it is.
std::string WithoutTrailingSlash(const std::string& aPath) {
  if (aPath.size() > 1 && aPath.back() == '/') return aPath.substr(0, aPath.size() - 1);
  return aPath;
}

bool AllDigits(const std::string& aText) {
  if (aText.empty()) return false;
  for (char c : aText)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "<pid>.cache<n>" as older runs named them, or "<pid>-<token>.cache<n>".
bool IsCacheFileName(const std::string& aName) {
  // ".cache" is six characters long, hence the 6 below. For "4711-9f3a.cache2" the number is "2",
  // the process part "4711" and the token "9f3a"; "4711.cache" fails for want of a number.
  const size_t dot = aName.find(".cache");
  if (dot == std::string::npos || !AllDigits(aName.substr(dot + 6))) return false;
  const std::string stem = aName.substr(0, dot);
  const size_t dash = stem.find('-');
  if (dash == std::string::npos) return AllDigits(stem);
  const std::string token = stem.substr(dash + 1);
  if (!AllDigits(stem.substr(0, dash)) || token.empty()) return false;
  for (char c : token)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A live cache keeps a lock on each of its files; a file nobody holds is left from a run that ended.
bool IsLeftOver(int aDirFd, const char* aName) {
  struct stat st {};
  if (::fstatat(aDirFd, aName, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // A link is reported as left over without being opened; unlinkat then removes the link itself,
  // not its target.
  if (S_ISLNK(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  const int fd = ::openat(aDirFd, aName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // The lock is tried without waiting, and closing the descriptor gives it up again, so the probe
  // leaves nothing held.
  const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return unheld;
}

std::string RandomToken() {
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) {
    RT_LOG_ERROR("[FileCache]" << "CMemFileCache, getrandom failed");
  }
  // Eight bytes make 16 hex digits plus the terminator. Each step writes two digits and a
  // terminator, which the next one overwrites: 0x0a, 0xff becomes "0aff".
  char text[17];
  for (size_t i = 0; i < sizeof(bytes); ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

}  // namespace

std::string CMemFileCache::ProcessDataDir() {
  return std::string(RtGetTmpDir()) + "/sdcache/" + std::to_string(::getpid());
}

void CMemFileCache::SetDataDir(const std::string& aFolder) {
  // The first folder stays for the life of the object, even when Initialize is called again with
  // another.
  if (!m_dataDir.empty()) return;
  std::string folder = aFolder;
  folder.erase(0, folder.find_first_not_of(' '));
  const size_t last = folder.find_last_not_of(' ');
  folder.erase(last == std::string::npos ? 0 : last + 1);
  if (folder.empty()) folder = RtGetTmpDir();
  if (folder.back() != '/') folder += '/';
  // " /data " becomes "/data/confcache/" for both paths; on a server the data folder is "/data/"
  // and the cache folder "/data/filecache/".
  if (!m_isServer) folder += "confcache/";
  m_dataDir = folder;
  m_cacheDir = m_isServer ? folder + "filecache/" : folder;
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::SetDataDir, data dir=" << m_cacheDir.c_str());
}

void CMemFileCache::ClearDiskCache() {
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::ClearDiskCache, data dir=" << m_dataDir.c_str());
  if (m_cacheDirFd < 0) return;
  // closedir closes the descriptor it was given, so it gets a copy and m_cacheDirFd stays open.
  const int listFd = ::dup(m_cacheDirFd);
  DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (!folder) {
    if (listFd >= 0) ::close(listFd);
    return;
  }
  // Names are collected first and removed after the listing is closed, so this loop does not
  // change the folder while reading it.
  std::vector<std::string> leftOver;
  while (dirent* entry = ::readdir(folder)) {
    if (IsCacheFileName(entry->d_name) && IsLeftOver(m_cacheDirFd, entry->d_name)) leftOver.push_back(entry->d_name);
  }
  ::closedir(folder);
  for (const std::string& name : leftOver) {
    if (::unlinkat(m_cacheDirFd, name.c_str(), 0) == 0)
      RT_LOG_INFO("[FileCache]" << "CMemFileCache::ClearDiskCache, unlink file: " << name.c_str());
  }
}

bool CMemFileCache::EnsureDir() {
  if (!DirExists(m_cacheDir)) CreateDir(m_cacheDir);
  // The folder holds other users' shared data: it must be ours, private and no link; files are
  // made and removed through this handle, so a folder swapped later does not redirect them.
  const std::string path = WithoutTrailingSlash(m_cacheDir);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    RT_LOG_WARN("CMemFileCache::CreateDir. mkdir Error." << " Dir: " << path.c_str());
    if (fd >= 0) ::close(fd);
    return true;
  }
  // Mode 0755 has bits in 0077, so it is cut to 0700. The former handle is replaced only once the
  // new folder has passed the checks above.
  if ((st.st_mode & 0077) != 0) ::fchmod(fd, 0700);
  if (m_cacheDirFd >= 0) ::close(m_cacheDirFd);
  m_cacheDirFd = fd;
  return true;
}

bool CMemFileCache::DirExists(const std::string& aPath) {
  const std::string path = WithoutTrailingSlash(aPath);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    RT_LOG_INFO("[FileCache]" << "CMemFileCache::DirExists. Dir:" << path.c_str() << " is exist.");
    return true;
  }
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::DirExists. Dir:" << path.c_str() << " is not exist.");
  return false;
}

void CMemFileCache::CreateDir(const std::string& aPath) {
  const std::string path = WithoutTrailingSlash(aPath);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  std::vector<std::string> missing{path};
  // Walks up until a parent exists, deepest first. For "/tmp/a/b" with only "/tmp" present the
  // list is "/tmp/a/b", "/tmp/a"; the loop below goes through it backwards, since mkdir needs the
  // parent in place.
  for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0; slash = path.rfind('/', slash - 1)) {
    const std::string parent = path.substr(0, slash);
    if (::stat(parent.c_str(), &st) == 0) break;
    missing.push_back(parent);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (::mkdir(folder->c_str(), 0700) == 0)
      RT_LOG_INFO("CMemFileCache::CreateDir. mkdir:" << folder->c_str());
    else
      RT_LOG_WARN("CMemFileCache::CreateDir. mkdir Error." << " Dir: " << folder->c_str());
  }
}

bool CMemFileCache::FileExists(const std::string& aPath) const {
  struct stat st {};
  // lstat does not follow a link, so one with a missing target still counts and RemoveMee goes on
  // to unlink it.
  return ::lstat(aPath.c_str(), &st) == 0;
}

void CMemFileCache::CreateDiskFile() {
  // An empty list means the first file since construction or Teardown, which gets a fresh token;
  // later files share it and differ by number.
  if (m_files.empty()) m_runToken = RandomToken();
  char name[256];
  std::snprintf(name, sizeof(name), "%s%d-%s.cache%d", m_cacheDir.c_str(), static_cast<int>(::getpid()),
                m_runToken.c_str(), static_cast<int>(m_files.size()));
  // The number passed equals the index this file gets, which FreeDiskUnit relies on.
  m_files.emplace_back(new CDiskFile(name, this, static_cast<uint32_t>(m_files.size())));
}
