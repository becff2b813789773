/*
 * Holds bytes in one heap block with a read position that trails the length, and recycles the
 * buffer objects themselves through a process-wide ring. Append makes room through Reserve and
 * adds at the end; Read takes from the read position. Class-level new and delete go through
 * Allocate and Recycle, which share the ring under one recursive lock.
 */
#include "platform/stnlib/StnSimpleBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "platform/network/RtLog.h"
#include "platform/stnlib/StnTraceFile.h"

namespace {
// A ring of recycled objects; pushes and pops both work at the tail, so the most recently
// recycled object is reused first.
struct RecycleRing {
  void** m_slots = nullptr;
  int m_head = 0;
  int m_tail = 0;
  int m_alloc = 0;

  // Equal indices mean an empty ring. With head 14, tail 2 and 16 slots the wrapped form gives 2 -
  // 14 + 16 = 4.
  int Count() const { return m_tail >= m_head ? m_tail - m_head : m_tail - m_head + m_alloc; }

  void CheckIndices() const {
    if (!(m_head >= 0 && m_tail >= 0 && m_head < m_alloc && m_tail < m_alloc))
      RtLogAssertFailed(__FILE__, __LINE__,
                        "pItem->m_head >= 0 && pItem->m_tail >= 0 && pItem->m_head < pItem->m_alloc && "
                        "pItem->m_tail < pItem->m_alloc");
  }

  bool Grow() {
    constexpr int kGrowth = 16;
    auto** slots = static_cast<void**>(std::realloc(m_slots, sizeof(void*) * size_t(m_alloc + kGrowth)));
    if (!slots) return false;
    if (m_tail < m_head) {  // wrapped: the head part moves up by the new slots
      std::memmove(slots + m_head + kGrowth, slots + m_head, sizeof(void*) * size_t(m_alloc - m_head));
      m_head += kGrowth;
    }
    m_slots = slots;
    m_alloc += kGrowth;
    return true;
  }

  bool Push(void* object) {
    // One slot stays free, since a full ring would have equal indices and look empty. With 16
    // slots the ring grows before the 16th object goes in; a new ring with none grows at once.
    if (Count() + 1 >= m_alloc && !Grow()) return false;
    m_slots[m_tail] = object;
    m_tail = m_tail + 1 == m_alloc ? 0 : m_tail + 1;
    CheckIndices();
    return true;
  }

  void* Pop() {
    if (Count() == 0) return nullptr;
    // The tail names the next free slot, so it steps back before the object is read.
    m_tail = m_tail == 0 ? m_alloc - 1 : m_tail - 1;
    CheckIndices();
    return m_slots[m_tail];
  }
};

// Both live for the whole process: buffers may still be deleted while statics are destroyed.
std::recursive_mutex& ListLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}
RecycleRing* m_mem_recycled_list = nullptr;
// Makes the lock during static initialisation instead of at the first buffer.
const bool s_lockMade = (ListLock(), true);
}  // namespace

CStnSimpleBuffer::CStnSimpleBuffer(bool removeOnRead) : m_removeOnRead(removeOnRead) {}

CStnSimpleBuffer::~CStnSimpleBuffer() {
  if (m_ownsMemory) std::free(m_data);
}

void* CStnSimpleBuffer::operator new(size_t size) {
  if (size != sizeof(CStnSimpleBuffer)) return ::operator new(size);
  return Allocate();
}

void CStnSimpleBuffer::operator delete(void* object) {
  if (object) Recycle(object);
}

// Returns raw memory, either recycled or new; the constructor that follows fills it in.
void* CStnSimpleBuffer::Allocate() {
  std::lock_guard<std::recursive_mutex> guard(ListLock());
  if (!m_mem_recycled_list) m_mem_recycled_list = new RecycleRing;
  if (void* object = m_mem_recycled_list->Pop()) return object;
  return ::operator new(sizeof(CStnSimpleBuffer));
}

void CStnSimpleBuffer::Recycle(void* object) {
  // The destructor has run: the next constructor sets every field again.
  std::lock_guard<std::recursive_mutex> guard(ListLock());
  if (!m_mem_recycled_list) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_mem_recycled_list != __null");
    ::operator delete(object);
    return;
  }
  // When the ring cannot grow, the memory goes back to the heap.
  if (!m_mem_recycled_list->Push(object)) ::operator delete(object);
}

uint32_t CStnSimpleBuffer::RecycledCount() {
  std::lock_guard<std::recursive_mutex> guard(ListLock());
  return m_mem_recycled_list ? uint32_t(m_mem_recycled_list->Count()) : 0;
}

// Grows by a quarter beyond the need to keep reallocations few: length 100 and n 20 need 120 and
// get 150. The sums are 64-bit so they cannot wrap, and the result is capped at the largest 32-bit
// value.
bool CStnSimpleBuffer::Reserve(uint32_t n) {
  const uint64_t need = uint64_t(m_length) + n;
  if (need <= m_capacity) return true;
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  void* grown = need > kMax ? nullptr : std::realloc(m_data, size_t(std::min(need + need / 4, kMax)));
  if (!grown) {
    RtLogAssertFailed(__FILE__, __LINE__, "0");
    CStnTraceFile::Instance().Dump();
    return false;
  }
  m_data = static_cast<unsigned char*>(grown);
  m_capacity = uint32_t(std::min(need + need / 4, kMax));
  return true;
}

bool CStnSimpleBuffer::Append(const void* src, uint32_t n) {
  if (!Reserve(n)) return false;
  // A null src still counts n bytes into the length, which leaves a gap for the caller to fill
  // through GetData.
  if (src && n) std::memcpy(m_data + m_length, src, n);
  m_length += n;
  return true;
}

uint32_t CStnSimpleBuffer::Read(uint32_t n, void* dst) {
  // The read position never passes the length, so the subtraction cannot wrap.
  const uint32_t taken = std::min(n, m_length - m_readPosition);
  if (taken == 0) return 0;
  if (dst) std::memcpy(dst, m_data + m_readPosition, taken);
  if (m_removeOnRead) {
    // The rest slides down over the bytes taken: after reading 2 of "abcdef" the buffer holds
    // "cdef" with length 4, and the read position stays put. The ranges may overlap, hence
    // memmove.
    std::memmove(m_data + m_readPosition, m_data + m_readPosition + taken, m_length - m_readPosition - taken);
    m_length -= taken;
  } else {
    m_readPosition += taken;
  }
  return taken;
}

// Keeps the memory and its capacity, so refilling the buffer needs no new allocation up to that
// size.
void CStnSimpleBuffer::Reset() {
  m_readPosition = 0;
  m_length = 0;
}
