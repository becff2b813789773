/*
 * Keeps a region's rectangles as one flat list of integers beside a 16-bit count of entries.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

// Rectangles of a region, four i32 each.
class CNDFRegion : public CNDFIDObject {
public:
    CNDFRegion();
    // Two bytes for the count plus 4 per value: two rectangles hold 8 values, which makes 34 bytes
    // on top of the header.
    uint32_t GetSerializeSize() override { return kHeaderSize + static_cast<uint32_t>(m_entries.size() * 4) + 2; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetEntries(const std::vector<int32_t>& entries);  // four values per entry
    const std::vector<int32_t>& GetEntries() const { return m_entries; }
    uint16_t GetEntryCount() const { return m_wEntryCount; }

private:
    uint16_t m_wEntryCount = 0;
    std::vector<int32_t> m_entries;
};
