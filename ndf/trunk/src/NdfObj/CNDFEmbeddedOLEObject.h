#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

// Opaque media bytes with the small values in front of them.
class CNDFEmbeddedOLEObject : public CNDFIDObject {
public:
    CNDFEmbeddedOLEObject();
    uint32_t GetSerializeSize() override { return kHeaderSize + 8; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetMedia(uint8_t kind, uint32_t value, const std::vector<uint8_t>& data);
    uint8_t GetKind() const { return m_byKind; }
    uint32_t GetValue() const { return m_dwValue; }
    const std::vector<uint8_t>& GetData() const { return m_pEmbeddedOLEObjectData; }

private:
    uint8_t m_byKind = 0;
    uint32_t m_dwValue = 0;  // not stored for embedded objects
    std::vector<uint8_t> m_pEmbeddedOLEObjectData;
};
