/*
 * Copies the trace memory to a file named after the local time and the process id, reading the
 * block between Lock() and Unlock().
 */
#include "platform/stnlib/StnTraceFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

CStnTraceFile& CStnTraceFile::Instance() {
  static CStnTraceFile traceFile;
  return traceFile;
}

std::string CStnTraceFile::DumpFileName() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char name[96];
  std::snprintf(name, sizeof(name), "./tbtrc_%04d%02d%02d_%02d%02d_%d.tbt", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, int(getpid()));
  return name;
}

void CStnTraceFile::Dump() {
  FILE* file = std::fopen(DumpFileName().c_str(), "wb");
  if (!file) return;
  if (const unsigned char* block = Lock()) {
    uint32_t length = 0;
    // The 32-bit length at byte 8 is counted from the start of the block, since the copy begins at
    // byte 0 and so includes the bytes before the length.
    std::memcpy(&length, block + 8, sizeof(length));
    constexpr uint32_t kChunk = 8192;
    for (uint32_t at = 0; at < length; at += kChunk)
      std::fwrite(block + at, 1, std::min(kChunk, length - at), file);
  }
  Unlock();
  std::fclose(file);
}
