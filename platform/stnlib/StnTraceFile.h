#pragma once

#include <string>

#include "platform/stnlib/StnMapFile.h"

// The process's trace memory, written to "./tbtrc_<date>_<time>_<pid>.tbt" on demand.
class CStnTraceFile : public CStnMapFile {
 public:
  static CStnTraceFile& Instance();

  // Writes the trace memory to a new file of the working folder.
  void Dump();
  // The name the next dump gets at the current local time.
  static std::string DumpFileName();
};
