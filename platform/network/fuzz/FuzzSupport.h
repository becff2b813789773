#pragma once
// What the platform's fuzzers share: a quiet log in a folder of their own.

#include <unistd.h>

#include <cstdlib>
#include <fstream>

// The log reads "./config.ini" of the working folder: the fuzzers run in a new folder whose
// settings turn the log off, so that millions of refused inputs write nothing.
inline void QuietPlatformLog() {
  char folder[] = "/tmp/zul_fuzz_XXXXXX";
  if (!::mkdtemp(folder) || ::chdir(folder) != 0) std::abort();
  std::ofstream("config.ini") << "[LOG]\nLOG_ENABLE=FALSE\n";
}
