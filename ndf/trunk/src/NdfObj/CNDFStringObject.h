#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

// A text of 8-bit characters or (encoding 1) of UTF-16 units, kept with its terminator.
class CNDFStringObject : public CNDFIDObject {
public:
    static constexpr uint8_t kWideEncoding = 1;

    CNDFStringObject();
    uint32_t GetSerializeSize() override { return kHeaderSize + static_cast<uint32_t>(m_pText.size()) + 8; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // count characters (bytes, or UTF-16 units for the wide encoding) without terminator.
    void SetText(uint8_t encoding, const void* text, uint32_t count);
    uint8_t GetEncoding() const { return m_byEncoding; }
    uint32_t GetCharCount() const { return m_dwCharCount; }
    const std::vector<uint8_t>& GetText() const { return m_pText; }

private:
    uint64_t BufferLength() const;

    uint8_t m_byEncoding = 0;
    uint32_t m_dwCharCount = 0;
    std::vector<uint8_t> m_pText;  // terminator included
};
