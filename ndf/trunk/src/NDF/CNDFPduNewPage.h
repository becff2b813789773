#pragma once

#include <vector>

#include "ndf/trunk/src/NDF/CNDFPduBase.h"

// The page PDU (version 1, type 101): document id, page number and the page's serialised form,
// compressed when that pays.
class CNDFPduNewPage : public CNDFPduBase {
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr int16_t kType = 101;

    CNDFPduNewPage(uint32_t documentId, uint16_t pageNumber);
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetCompressed(uint8_t compressed) { m_byCompressed = compressed; }
    void SetDataLength(uint32_t length) { m_dwDataLength = length; }
    // Copies data-length bytes (set the length first).
    void SetData(const uint8_t* data);

    uint32_t GetDocumentId() const { return m_dwDocumentId; }
    uint16_t GetPageNumber() const { return m_wPageNumber; }
    uint8_t GetCompressed() const { return m_byCompressed; }
    uint32_t GetDataLength() const { return m_dwDataLength; }
    const std::vector<uint8_t>& GetData() const { return m_pData; }

private:
    uint32_t m_dwDocumentId;
    uint16_t m_wPageNumber;
    std::vector<uint8_t> m_pData;
    uint32_t m_dwDataLength = 0;
    uint8_t m_byCompressed = 0;
};
