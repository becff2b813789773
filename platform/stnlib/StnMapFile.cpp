/*
 * Guards one heap block with a recursive mutex; each Lock needs its own Unlock, and the destructor
 * frees the block.
 */
#include "platform/stnlib/StnMapFile.h"

#include <cstdlib>

CStnMapFile::~CStnMapFile() {
  Init();
  std::free(m_block);
}

void CStnMapFile::Init() {
  if (m_marker == kInitialised) return;
  m_count = 0;
  m_block = nullptr;
  m_marker = kInitialised;
}

unsigned char* CStnMapFile::Lock() {
  Init();
  m_mutex.lock();
  return m_block;
}

void CStnMapFile::Unlock() { m_mutex.unlock(); }
