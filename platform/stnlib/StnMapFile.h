#pragma once

#include <cstdint>
#include <mutex>

// A lockable, self-describing memory area: when present, its total length is the 32-bit value at
// byte offset 8 of the block.
class CStnMapFile {
 public:
  CStnMapFile() = default;
  virtual ~CStnMapFile();
  CStnMapFile(const CStnMapFile&) = delete;
  CStnMapFile& operator=(const CStnMapFile&) = delete;

  void Init();
  // Initialises when needed and locks; returns the block, or null when there is none.
  unsigned char* Lock();
  void Unlock();

 protected:
  static constexpr uint32_t kInitialised = 0x00BC614E;

  std::recursive_mutex m_mutex;
  uint32_t m_count = 0;
  unsigned char* m_block = nullptr;
  uint64_t m_value = 0;
  uint32_t m_marker = 0;
};
