#pragma once

#include <cstdint>
#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

// Opaque media bytes with the small values in front of them: the common form of sounds, videos and
// embedded objects, which differ only in their object type and whether the value is stored.
class CNDFMediaObject : public CNDFIDObject {
public:
    uint32_t GetSerializeSize() override { return kHeaderSize + (m_bHasValue ? 12 : 8); }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetMedia(uint8_t kind, uint32_t value, const std::vector<uint8_t>& data);
    uint8_t GetKind() const { return m_byKind; }
    uint32_t GetValue() const { return m_dwValue; }
    const std::vector<uint8_t>& GetData() const { return m_data; }

protected:
    CNDFMediaObject(uint8_t objectType, bool hasValue);

private:
    const bool m_bHasValue;
    uint8_t m_byKind = 0;
    uint32_t m_dwValue = 0;  // stored only where the kind of object has one
    std::vector<uint8_t> m_data;
};
