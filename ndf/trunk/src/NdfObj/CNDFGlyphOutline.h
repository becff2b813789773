/*
 * Holds a glyph outline as two 16-bit values and three byte buffers reached by index, and stores,
 * loads and compares them as one object.
 */
#pragma once

#include <array>
#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

class CNDFGlyphOutline : public CNDFIDObject {
public:
    CNDFGlyphOutline();
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetValues(uint16_t value, int16_t signedValue);
    /* The index must be 0 to 2; at() throws std::out_of_range for others, negative ones included. */
    void SetBuffer(int index, const std::vector<uint8_t>& data) { m_buffers.at(index) = data; }
    const std::vector<uint8_t>& GetBuffer(int index) const { return m_buffers.at(index); }
    uint16_t GetValue() const { return m_wValue; }

private:
    uint16_t m_wValue = 0;
    int16_t m_nValue = 0;
    std::array<std::vector<uint8_t>, 3> m_buffers;
};
