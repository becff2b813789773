/*
 * Builds the folder paths and the process name in static buffers, so callers must not free the
 * returned pointers. Each initialiser runs on the first call, once even when threads race, and
 * later changes to the environment go unseen.
 */
#include "platform/network/RtFolders.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

void CopyBounded(char* out, size_t size, const char* text) {
  // Text that is too long is cut to size - 1 characters and still terminated.
  std::snprintf(out, size, "%s", text);
}
}  // namespace

const char* RtGetCacheDir() {
  static char folder[512];
  static const bool built = [] {
    if (const char* home = std::getenv("VORNAX_HOME")) {
      CopyBounded(folder, sizeof(folder), home);
    } else {
      std::snprintf(folder, sizeof(folder), "%s/Library/Caches/", HomeFolder());
    }
    return true;
  }();
  (void)built;
  return folder;
}

const char* RtGetTmpDir() {
  static char folder[512];
  static const bool built = [] {
    std::snprintf(folder, sizeof(folder), "%s/tmp", HomeFolder());
    return true;
  }();
  (void)built;
  return folder;
}

void RtIgnorePath(const char*) {}

const char* RtGetProcessName() {
  static char name[257];
  static const bool read = [] {
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/cmdline", static_cast<int>(::getpid()));
    char command[257] = {};
    if (FILE* file = std::fopen(path, "r")) {
      size_t n = std::fread(command, 1, 256, file);
      command[n] = '\0';
      std::fclose(file);
    }
    // Arguments in cmdline are separated by zero bytes, so the search ends with the program path:
    // "/usr/bin/app" gives "app".
    const char* slash = std::strrchr(command, '/');
    const char* last = slash ? slash + 1 : command;
    CopyBounded(name, sizeof(name), *last ? last : "rt_log");
    return true;
  }();
  (void)read;
  return name;
}
