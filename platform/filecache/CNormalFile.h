#pragma once
// One stdio stream over a cache file. Cache files hold other users' shared data, so they are
// created private (0600) and never through a symbolic link.

#include <cstdint>
#include <cstdio>

#include "platform/network/RtDefines.h"

class CNormalFile {
 public:
  CNormalFile() = default;
  ~CNormalFile() { Close(); }
  CNormalFile(const CNormalFile&) = delete;
  CNormalFile& operator=(const CNormalFile&) = delete;

  // Opens the file empty for reading and writing (created, or truncated when it is a regular
  // file of ours); 10003 when a stream is open already, 10001 when opening fails.
  RtResult Open(const char* aName);
  void Close();
  bool IsOpen() const { return pfile_ != nullptr; }
  RtResult FSeek(uint64_t aPosition);
  FILE* GetStream() const { return pfile_; }

 private:
  FILE* pfile_ = nullptr;
};
