/*
 * Keeps a font's bytes in a cachable object, with their length and a second value stored in front
 * of them.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFCachableObject.h"

class CNDFFont : public CNDFCachableObject {
public:
    CNDFFont();
    uint32_t GetSerializeSize() override { return static_cast<uint32_t>(m_pFontData.size()) + 8; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;
    void OnSwapoutCache() override { SwapOutWhenSaved(); }

    void SetFontData(const std::vector<uint8_t>& data, uint32_t secondValue);
    const std::vector<uint8_t>& GetFontData() const { return m_pFontData; }
    uint32_t GetSecondValue() const { return m_dwSecondValue; }

private:
    /* Set together with the bytes, and loaded ahead of them; the writer stores this member rather
       than asking the buffer for its size. */
    uint32_t m_dwStoredLength = 0;
    uint32_t m_dwSecondValue = 0;
    std::vector<uint8_t> m_pFontData;
};
