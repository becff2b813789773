/*
 * Keeps its own copy of some raw bytes and can write, read and compare them as one record.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

class CNDFRawData : public CNDFIDObject {
public:
    CNDFRawData();
    ~CNDFRawData() override;
    /* The extra 4 bytes are the 32-bit length stored ahead of the data. */
    uint32_t GetSerializeSize() override { return kHeaderSize + static_cast<uint32_t>(m_lpDataBuffer.size()) + 4; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    void SetData(const std::vector<uint8_t>& data) { m_lpDataBuffer = data; }
    const std::vector<uint8_t>& GetData() const { return m_lpDataBuffer; }

private:
    std::vector<uint8_t> m_lpDataBuffer;
};
