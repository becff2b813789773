/*
 * Keeps returned records in an array of pointers used as a stack, so that Get can hand them out
 * again without an allocation. Put does not reset a record, so a reused one comes back from Get
 * with its old contents. Records still in use are not tracked, and the destructor deletes just the
 * free ones.
 */
#pragma once
// Free records kept for reuse, last in first out, on one thread (no lock).

#include "platform/network/RtLog.h"
#include "platform/network/RtString.h"

#include <cstdint>
#include <cstring>
#include <functional>

template <class T>
class CRtMemoryPoolT {
public:
    using Creator = std::function<T*()>;

    // ReleaseTo frees records with delete, so a creator must return objects made with new.
    explicit CRtMemoryPoolT(const char* aName, Creator aCreate = [] { return new T(); })
        : m_strName(aName), m_Create(std::move(aCreate))
    {
        RT_LOG_DEBUG("CRtMemoryPoolT, name = " << m_strName << " this=" << static_cast<void*>(this));
    }
    ~CRtMemoryPoolT()
    {
        RT_LOG_DEBUG("~CRtMemoryPoolT, name = " << m_strName << " size=" << m_dwSize
                                                << " this=" << static_cast<void*>(this));
        // Must come before the array is freed, since it reads the record pointers from it.
        ReleaseTo(0);
        delete[] m_ppRecords;
    }
    CRtMemoryPoolT(const CRtMemoryPoolT&) = delete;
    CRtMemoryPoolT& operator=(const CRtMemoryPoolT&) = delete;

    void Reserve(uint32_t aCount)
    {
        uint32_t capacity = m_dwCapacity == 0 ? 16 : m_dwCapacity;
        // Doubling from 16, a request for 40 gives a capacity of 64.
        while (capacity < aCount)
            capacity *= 2;
        if (capacity > m_dwCapacity)
            Grow(capacity);
    }

    // A free record, or a new reset one when none is free; the caller owns it until Put.
    T* Get()
    {
        if (m_dwSize > 0)
            return m_ppRecords[--m_dwSize];
        T* record = m_Create();
        record->Reset();
        return record;
    }

    // The pool owns the record from here on; putting it twice would hand it to two callers.
    void Put(T* aRecord)
    {
        if (m_dwSize == m_dwCapacity)
            Grow(m_dwCapacity == 0 ? 16 : m_dwCapacity * 2);
        m_ppRecords[m_dwSize++] = aRecord;
    }

    void ReleaseTo(uint32_t aCount)
    {
        while (m_dwSize > aCount)
            delete m_ppRecords[--m_dwSize];
    }

    uint32_t GetFreeCount() const { return m_dwSize; }
    uint32_t GetCapacity() const { return m_dwCapacity; }

private:
    void Grow(uint32_t aCapacity)
    {
        T** records = new T*[aCapacity];
        if (m_dwSize > 0)
            std::memcpy(records, m_ppRecords, m_dwSize * sizeof(T*));
        delete[] m_ppRecords;
        m_ppRecords = records;
        m_dwCapacity = aCapacity;
    }

    T** m_ppRecords = nullptr;
    uint32_t m_dwSize = 0;
    uint32_t m_dwCapacity = 0;
    CRtString m_strName;
    Creator m_Create;
};
