/*
 * Keeps one heap copy of a text; Assign frees the old copy first and sets the length last, so a
 * failed allocation leaves null and 0.
 */
#include "platform/stnlib/StnString.h"

#include <cstdlib>
#include <cstring>

CStnString::~CStnString() { std::free(m_text); }

void CStnString::Assign(const char* text) {
  std::free(m_text);
  m_text = nullptr;
  m_length = 0;
  if (!text) return;
  const size_t length = std::strlen(text);
  m_text = static_cast<char*>(std::malloc(length + 1));
  if (!m_text) return;
  std::memcpy(m_text, text, length + 1);
  m_length = static_cast<uint32_t>(length);
}
