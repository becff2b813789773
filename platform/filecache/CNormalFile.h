#pragma once
// One stdio stream over a cache file. Cache files hold other users' shared data, so they are
// created new (never an existing file or a link) and private (0600), and locked while open so
// that a later run can tell them from the files of a run that ended.

#include <cstdint>
#include <cstdio>

#include "platform/network/RtDefines.h"

class CNormalFile {
 public:
  CNormalFile() = default;
  ~CNormalFile() { Close(); }
  CNormalFile(const CNormalFile&) = delete;
  CNormalFile& operator=(const CNormalFile&) = delete;

  // Creates the file aName inside the folder aDirFd for reading and writing; 10003 when a stream
  // is open already, 10001 when the name exists or opening fails.
  RtResult Open(int aDirFd, const char* aName);
  void Close();
  bool IsOpen() const { return pfile_ != nullptr; }
  RtResult FSeek(uint64_t aPosition);
  FILE* GetStream() const { return pfile_; }

 private:
  FILE* pfile_ = nullptr;
};
