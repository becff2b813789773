#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

// The attributes of a text run and its advance deltas (its characters live elsewhere).
struct NDFText {
    int32_t nValue1;
    int32_t nValue2;
    uint8_t byFlags[7];  // bit 0x40 of the seventh: the run carries deltas
    int16_t nValue3;
    uint32_t dwDeltaCount;
    uint32_t dwValue4;
    uint32_t dwValue5;
    uint32_t dwRefP = NDF_NO_OBJECT;
    uint32_t dwRefQ = NDF_NO_OBJECT;
    int32_t nValueS = -1;
    uint8_t byValue6;
    int32_t nValues7[4];
    uint32_t dwValue8;
    uint32_t dwRefT = NDF_NO_OBJECT;
    bool operator==(const NDFText&) const = default;
};

class CNDFText : public CNDFIDObject {
public:
    static constexpr uint8_t kDeltaFlag = 0x40;

    CNDFText();
    uint32_t GetSerializeSize() override { return kHeaderSize + static_cast<uint32_t>(m_pDeltaBuffer.size() * 4) + 72; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    // The deltas travel only when the seventh flag byte has kDeltaFlag; their count is dwDeltaCount.
    void SetText(const NDFText& text, const std::vector<int32_t>& deltas);
    const NDFText& GetText() const { return m_struNDFText; }
    const std::vector<int32_t>& GetDeltas() const { return m_pDeltaBuffer; }

private:
    bool HasDeltas() const { return (m_struNDFText.byFlags[6] & kDeltaFlag) != 0; }

    NDFText m_struNDFText{};
    std::vector<int32_t> m_pDeltaBuffer;
};
