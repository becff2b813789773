#pragma once

#include <cstddef>
#include <cstdint>

// A growable byte buffer. Objects made with new come from a process-wide recycle list and go
// back to it on delete, so that encoding a message does not allocate an object; only the data
// memory is freed.
class CStnSimpleBuffer {
 public:
  // removeOnRead: Read takes bytes out of the buffer instead of moving the read position.
  explicit CStnSimpleBuffer(bool removeOnRead = false);
  virtual ~CStnSimpleBuffer();
  CStnSimpleBuffer(const CStnSimpleBuffer&) = delete;
  CStnSimpleBuffer& operator=(const CStnSimpleBuffer&) = delete;

  static void* operator new(size_t size);
  static void operator delete(void* object);

  // Makes room for n more bytes after the data; false (memory unchanged) when that fails.
  bool Reserve(uint32_t n);
  // Adds n bytes, copied from src when it is not null (else left as they are). False when the
  // room could not be made: then nothing is added.
  bool Append(const void* src, uint32_t n);
  // Takes up to n bytes from the read position, copying them to dst when it is not null;
  // returns how many were taken.
  uint32_t Read(uint32_t n, void* dst);

  unsigned char* GetData() const { return m_data; }
  uint32_t GetLength() const { return m_length; }
  uint32_t GetReadPosition() const { return m_readPosition; }
  uint32_t GetCapacity() const { return m_capacity; }
  bool RemovesOnRead() const { return m_removeOnRead; }
  void Reset();

  // Objects waiting in the recycle list (for tests and statistics).
  static uint32_t RecycledCount();

 private:
  static void* Allocate();
  static void Recycle(void* object);

  uint32_t m_capacity = 0;
  uint32_t m_readPosition = 0;
  uint32_t m_length = 0;
  unsigned char* m_data = nullptr;
  bool m_removeOnRead;
  bool m_ownsMemory = true;
};
