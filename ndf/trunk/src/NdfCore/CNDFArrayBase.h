/*
 * Holds elements in one block that is reallocated when full and copied byte by byte, so T must be
 * trivially copyable. Pointers are stored without owning their targets: removing or clearing frees
 * no pointee.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

// A growable array of plain values (pointers in practice) that grows by Grow elements.
template <class T, uint32_t Grow>
class CNDFArrayBase {
public:
    CNDFArrayBase() = default;
    CNDFArrayBase(const CNDFArrayBase&) = delete;
    CNDFArrayBase& operator=(const CNDFArrayBase&) = delete;
    virtual ~CNDFArrayBase() { RemoveAll(); }

    bool Add(T element, bool unique)
    {
        // Room is made before the duplicate check, so a refused duplicate may still enlarge the
        // block.
        if (m_nCount == m_nCapacity && !GrowBlock()) return false;
        if (unique && Find(element) >= 0) return false;
        m_ppHead[m_nCount++] = element;
        return true;
    }

    int32_t Find(T element) const
    {
        for (uint32_t i = 0; i < m_nCount; ++i) {
            if (m_ppHead[i] == element) return static_cast<int32_t>(i);
        }
        return -1;
    }

    bool RemoveAt(int32_t index)
    {
        if (index < 0 || static_cast<uint32_t>(index) >= m_nCount) return false;
        // The ranges overlap, hence memmove. With 5 elements, removing index 1 shifts 3 down.
        std::memmove(m_ppHead + index, m_ppHead + index + 1, (m_nCount - index - 1) * sizeof(T));
        --m_nCount;
        return true;
    }

    T operator[](int32_t index) const
    {
        assert(m_ppHead != nullptr && "m_ppHead != NULL");
        // Out of range yields a default value, null for pointers.
        if (index < 0 || static_cast<uint32_t>(index) >= m_nCount) return T();
        return m_ppHead[index];
    }

    // Frees the block too, so the next Add allocates afresh.
    void RemoveAll()
    {
        delete[] m_ppHead;
        m_ppHead = nullptr;
        m_nCapacity = 0;
        m_nCount = 0;
    }

    uint32_t GetCount() const { return m_nCount; }
    uint32_t GetCapacity() const { return m_nCapacity; }

private:
    bool GrowBlock()
    {
        T* block = new (std::nothrow) T[m_nCapacity + Grow]();
        // On failure the old block and its elements remain intact.
        if (!block) return false;
        if (m_ppHead) std::memcpy(block, m_ppHead, m_nCount * sizeof(T));
        delete[] m_ppHead;
        m_ppHead = block;
        m_nCapacity += Grow;
        return true;
    }

    T* m_ppHead = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nCount = 0;
};
