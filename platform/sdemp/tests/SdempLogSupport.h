#pragma once
// What this test process has logged, for tests that look for (or rule out) log lines.

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/network/RtFolders.h"

// Every line of the information files (they hold every level) in the log folder, this process's
// by default.
inline std::string LogText(const std::string& aDir = std::string(RtGetCacheDir()) + "/tblogs") {
  const std::string& dir = aDir;
  std::string text;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.find("_info_") == std::string::npos) continue;
      std::ifstream in(dir + "/" + name);
      std::stringstream content;
      content << in.rdbuf();
      text += content.str();
    }
    ::closedir(folder);
  }
  return text;
}

inline size_t Count(const std::string& aText, const std::string& aPart) {
  size_t count = 0;
  for (size_t at = aText.find(aPart); at != std::string::npos; at = aText.find(aPart, at + 1)) ++count;
  return count;
}
