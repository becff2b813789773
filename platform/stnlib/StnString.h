#pragma once

#include <cstdint>

// A small owned text: a heap copy with its terminating zero, or null.
class CStnString {
 public:
  CStnString() = default;
  virtual ~CStnString();
  CStnString(const CStnString&) = delete;
  CStnString& operator=(const CStnString&) = delete;

  // Copies a zero-terminated text; null frees the copy.
  void Assign(const char* text);

  uint32_t Length() const { return m_length; }
  const char* Text() const { return m_text; }

 private:
  uint32_t m_length = 0;
  char* m_text = nullptr;
};
