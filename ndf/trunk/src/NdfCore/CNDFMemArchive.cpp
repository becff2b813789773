/*
 * Keeps a byte stream either in an attached outside buffer or in an own zero-filled block, with
 * GetBuffer picking the one in use. Write and Seek go through Reserve, which grows the block and,
 * when the attached buffer is too small, copies its contents over and lets it go. The position
 * never passes the data length, because both calls raise the length along with it.
 */
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

CNDFMemArchive::CNDFMemArchive() { SetSize(kInitialSize); }

CNDFMemArchive::CNDFMemArchive(uint8_t* buffer, uint32_t length, bool autoDelete)
    : lpBuffer(buffer), m_dwAttachedLength(length), m_bAutoDelete(autoDelete), m_bAttached(true),
      m_dwDataLength(length)
{
    assert(buffer && "lpBuffer");
    SetSize(kInitialSize);
}

CNDFMemArchive::~CNDFMemArchive()
{
    // An attached buffer is freed here just when the archive was told to own it; it must then come
    // from new[].
    if (m_bAttached && m_bAutoDelete) delete[] lpBuffer;
    delete[] m_pBlock;
}

bool CNDFMemArchive::SetSize(uint32_t size)
{
    if (size <= m_nSize) return true;
    uint8_t* block = new (std::nothrow) uint8_t[size]();
    if (!block) return false;
    if (m_pBlock) std::memcpy(block, m_pBlock, m_nSize);
    delete[] m_pBlock;
    m_pBlock = block;
    m_nSize = size;
    return true;
}

// Needs an own block of at least m_dwAttachedLength bytes, which Reserve provides first. Position
// and data length stay valid, as the bytes keep their offsets.
void CNDFMemArchive::DetachInto()
{
    std::memcpy(m_pBlock, lpBuffer, m_dwAttachedLength);
    if (m_bAutoDelete) delete[] lpBuffer;
    lpBuffer = nullptr;
    m_dwAttachedLength = 0;
    m_bAutoDelete = false;
    m_bAttached = false;
}

bool CNDFMemArchive::Reserve(uint64_t required)
{
    if (required > UINT32_MAX) return false;
    const uint32_t needed = static_cast<uint32_t>(required);
    if (m_bAttached) {
        if (needed <= m_dwAttachedLength) return true;
        if (!SetSize(std::max(needed, m_dwAttachedLength))) return false;
        DetachInto();
        return true;
    }
    if (m_nSize >= needed) return true;
    // At least doubling keeps a page of many megabytes from being copied once per growth step.
    uint64_t wanted = std::max<uint64_t>(required, 2ull * m_nSize);
    // Near the 32-bit limit doubling gives way to the exact need. Otherwise a 256-byte block asked
    // for 300 bytes wants 512, which rounds up to 4096.
    if (wanted > UINT32_MAX) wanted = required;
    const uint64_t rounded = (wanted + m_dwGrowthStep - 1) / m_dwGrowthStep * m_dwGrowthStep;
    return rounded <= UINT32_MAX && SetSize(static_cast<uint32_t>(rounded));
}

uint32_t CNDFMemArchive::Write(const void* data, uint32_t length)
{
    if (!data || length == 0) return 0;
    // On failure nothing has changed yet: position, length and contents stay as they were.
    if (!Reserve(static_cast<uint64_t>(m_lCurrentPos) + length)) return 0;
    std::memcpy(GetBuffer() + m_lCurrentPos, data, length);
    m_lCurrentPos += length;
    m_dwDataLength = std::max<uint32_t>(m_dwDataLength, static_cast<uint32_t>(m_lCurrentPos));
    return length;
}

uint32_t CNDFMemArchive::Read(void* data, uint32_t length)
{
    if (length == 0) return 0;
    assert(data && "lpData");
    const uint64_t available = GetRemaining();
    // A read past the end is cut short: with 10 bytes left, a request for 16 copies and returns
    // 10.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(length, available));
    if (count) std::memcpy(data, GetBuffer() + m_lCurrentPos, count);
    m_lCurrentPos += count;
    return count;
}

int64_t CNDFMemArchive::Seek(int32_t origin, int64_t offset)
{
    int64_t position;
    switch (origin) {
    case 0:
        position = offset;
        break;
    case 1:
        position = m_lCurrentPos + offset;
        break;
    case 2:
        position = static_cast<int64_t>(m_dwDataLength) + offset;
        break;
    default:
        return -1;
    }
    // A stretch skipped by seeking past the end reads as zeros, so the storage must cover it.
    if (position < 0 || !Reserve(static_cast<uint64_t>(position))) return -1;
    m_lCurrentPos = position;
    m_dwDataLength = std::max<uint32_t>(m_dwDataLength, static_cast<uint32_t>(position));
    return position;
}

uint64_t CNDFMemArchive::GetRemaining()
{
    return m_dwDataLength > m_lCurrentPos ? m_dwDataLength - static_cast<uint64_t>(m_lCurrentPos) : 0;
}
