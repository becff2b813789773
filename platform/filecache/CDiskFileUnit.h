#pragma once
// One fixed-size unit of a cache file; a block's data on disk is a list of them.

#include <cstdint>

#include "platform/network/RtDefines.h"

class CNormalFile;

// Bytes per unit, process-wide; the cache sets it from its disk-unit setting.
extern uint32_t FILE_UNIT_SIZE;

struct CDiskFileUnit {
  CNormalFile* file_ = nullptr;
  uint64_t base_offset_ = 0;
  uint32_t data_length_ = 0;
  bool isFree_ = true;
  uint64_t read_position_ = 0;
  uint64_t write_position_ = 0;
  uint32_t file_number_ = 0;

  // Writes at the write position; the unit then holds exactly this write's bytes.
  RtResult Write(const char* aData, uint32_t aLength);
  // Reads from the read position; aLength comes back as the count read.
  RtResult Read(char* aBuffer, uint32_t& aLength);
  void Reset();
};
