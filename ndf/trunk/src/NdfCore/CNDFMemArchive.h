#pragma once

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

// A growable byte stream in memory. It can start on an outside buffer, which it leaves for its
// own storage as soon as a write or seek needs more room.
class CNDFMemArchive : public CNDFArchive {
public:
    static constexpr uint32_t kInitialSize = 256;
    static constexpr uint32_t kGrowthStep = 4096;

    CNDFMemArchive();
    CNDFMemArchive(uint8_t* lpBuffer, uint32_t length, bool autoDelete);
    ~CNDFMemArchive() override;

    uint32_t Write(const void* data, uint32_t length) override;
    uint32_t Read(void* data, uint32_t length) override;
    int64_t Seek(int32_t origin, int64_t offset) override;
    int64_t Tell() override { return m_lCurrentPos; }
    uint32_t GetLength() override { return m_dwDataLength; }
    uint64_t GetRemaining() override;

    uint8_t* GetBuffer() { return m_bAttached ? lpBuffer : m_pBlock; }
    uint32_t GetBufferSize() const { return m_bAttached ? m_dwAttachedLength : m_nSize; }
    // Grows the own block to size bytes (never shrinks); false when allocation fails.
    bool SetSize(uint32_t size);

private:
    // Makes room for data up to the position required; false when it cannot.
    bool Reserve(uint64_t required);
    void DetachInto();

    uint8_t* m_pBlock = nullptr;
    uint32_t m_nSize = 0;
    int64_t m_lCurrentPos = 0;
    uint8_t* lpBuffer = nullptr;
    uint32_t m_dwAttachedLength = 0;
    bool m_bAutoDelete = false;
    bool m_bAttached = false;
    uint32_t m_dwDataLength = 0;
    uint32_t m_dwGrowthStep = kGrowthStep;
};
