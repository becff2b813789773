/*
 * Keeps one position and one length over whichever buffer is current, the attached bytes or the
 * archive's own vector. Write secures room through EnsureCapacity, which may switch to the own
 * vector, and only then asks GetBuffer for the address; Read and Seek never allocate. The switch
 * goes one way, and a pointer taken from GetBuffer must not be kept across a write that grows the
 * archive.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>

CTBMemArchive::CTBMemArchive() : m_ownBuffer(kInitialCapacity, 0) {}

CTBMemArchive::CTBMemArchive(unsigned char* aData, uint32_t aLength, bool aOwns)
    : m_ownBuffer(kInitialCapacity, 0),
      m_pAttached(aData),
      m_dwAttachedLength(aData ? aLength : 0),
      m_bOwnsAttached(aOwns),
      m_bAttachedMode(true),
      m_dwLength(aData ? aLength : 0) {}

CTBMemArchive::~CTBMemArchive() { ReleaseAttached(); }

int CTBMemArchive::AdjustByteOrder(void*, uint32_t) { return 0; }

uint32_t CTBMemArchive::Write(const void* aData, uint32_t aLength) {
  if (!aData) return 0;
  if (!EnsureCapacity(static_cast<uint64_t>(m_nPosition) + aLength)) return 0;
  if (aLength) std::memcpy(GetBuffer() + m_nPosition, aData, aLength);
  m_nPosition += aLength;
  // Overwriting after a Seek back leaves the length alone; only a write past the end extends it.
  if (m_nPosition > m_dwLength) m_dwLength = static_cast<uint32_t>(m_nPosition);
  return aLength;
}

uint32_t CTBMemArchive::Read(void* aDestination, uint32_t aLength) {
  if (!aDestination || aLength == 0) return 0;
  const int64_t end = GetReadableEnd();
  if (m_nPosition >= end) return 0;
  const auto count = static_cast<uint32_t>(std::min<int64_t>(end - m_nPosition, aLength));
  std::memcpy(aDestination, GetBuffer() + m_nPosition, count);
  m_nPosition += count;
  return count;
}

int64_t CTBMemArchive::Seek(int aMode, int64_t aOffset) {
  int64_t position = m_nPosition;
  switch (aMode) {
    case 0: position = aOffset; break;
    case 1: position = m_nPosition + aOffset; break;
    case 2: position = static_cast<int64_t>(m_dwLength) + aOffset; break;
    default: return m_nPosition;
  }
  // The length is 32-bit: a position it cannot count is clamped to what it can.
  m_nPosition = std::clamp<int64_t>(position, 0, std::numeric_limits<uint32_t>::max());
  // A seek past the end lengthens the archive without allocating; GetReadableEnd holds Read back
  // until a write makes the room real.
  if (m_nPosition > m_dwLength) m_dwLength = static_cast<uint32_t>(m_nPosition);
  return m_nPosition;
}

unsigned char* CTBMemArchive::GetBuffer() {
  return m_bAttachedMode ? m_pAttached : m_ownBuffer.data();
}

bool CTBMemArchive::EnsureCapacity(uint64_t aNeeded) {
  if (aNeeded > std::numeric_limits<uint32_t>::max()) return false;
  const auto needed = static_cast<uint32_t>(aNeeded);
  if (m_bAttachedMode) {
    if (m_dwAttachedLength >= needed) return true;
    GrowOwnBuffer(needed);
    // The copy comes before ReleaseAttached, which may delete the source and clears its length.
    if (m_dwAttachedLength) std::memcpy(m_ownBuffer.data(), m_pAttached, m_dwAttachedLength);
    m_bAttachedMode = false;
    ReleaseAttached();
    return true;
  }
  if (m_ownBuffer.size() >= needed) return true;
  // Rounds up to whole 4096-byte units: 5000 needed gives (5000 + 4095) / 4096 = 2 units, 8192
  // bytes.
  const uint64_t rounded = (static_cast<uint64_t>(needed) + kGrowthUnit - 1) / kGrowthUnit * kGrowthUnit;
  GrowOwnBuffer(static_cast<uint32_t>(std::min<uint64_t>(rounded, std::numeric_limits<uint32_t>::max())));
  return true;
}

void CTBMemArchive::GrowOwnBuffer(uint32_t aSize) {
  if (m_ownBuffer.size() >= aSize) return;
  // Added bytes are zero, so a gap left by a Seek past the end is written out as zeros.
  m_ownBuffer.resize(aSize, 0);
}

void CTBMemArchive::ReleaseAttached() {
  if (m_bOwnsAttached) delete[] m_pAttached;
  m_pAttached = nullptr;
  m_dwAttachedLength = 0;
  m_bOwnsAttached = false;
}

// After Seek(0, 1000) on a new archive the length is 1000 but the buffer still 256 bytes, so reads
// stop at 256.
uint32_t CTBMemArchive::GetReadableEnd() const {
  const auto real = m_bAttachedMode ? m_dwAttachedLength : static_cast<uint32_t>(m_ownBuffer.size());
  return std::min(m_dwLength, real);
}
