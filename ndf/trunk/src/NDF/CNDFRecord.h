/*
 * Gives the stored parts of a document a common header, and beside it keeps run-time state that is
 * not stored: where the data currently is, the temp file's name and the document it belongs to.
 */
#pragma once

#include <string>

#include "ndf/trunk/src/NdfCore/CNDFObject.h"

class CNDFDocument;

// The value is stored as one byte in the header, so renumbering an entry would make existing files
// unreadable.
enum NDFRecordType : uint8_t {
    NDF_RECORD_LEADING = 1,
    NDF_RECORD_CLOSING = 2,
    NDF_RECORD_SHARE = 3,
    NDF_RECORD_PAGE = 4,
    NDF_RECORD_ANNOTATION = 5,
};

// A record of the document file and the base of pages, share objects and the document header.
// Stored header: u8 record type, u32 record length, u32 page number.
class CNDFRecord : public CNDFObject {
public:
    // 1 + 4 + 4 bytes as streamed, not the size of the members in memory, which padding makes
    // larger.
    static constexpr uint32_t kHeaderSize = 9;

    CNDFRecord() = default;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    uint8_t GetRecordType() const { return m_byRecordType; }
    void SetRecordType(uint8_t type) { m_byRecordType = type; }
    uint32_t GetRecordLength() const { return m_dwRecordLength; }
    void SetRecordLength(uint32_t length) { m_dwRecordLength = length; }
    uint32_t GetPageNumber() const { return m_dwPageNo; }
    void SetPageNumber(uint32_t pageNo) { m_dwPageNo = pageNo; }
    bool IsInMemory() const { return m_bInMemory; }
    void SetInMemory(bool inMemory) { m_bInMemory = inMemory; }
    bool IsInTempFile() const { return m_bInTempFile; }
    void SetInTempFile(bool inTempFile) { m_bInTempFile = inTempFile; }
    CNDFDocument* GetNDFDocument() const { return m_pNDFDocument; }
    void SetNDFDocument(CNDFDocument* document) { m_pNDFDocument = document; }
    const std::string& GetTempFileName() const { return m_szTempFileName; }
    void SetTempFileName(const std::string& name) { m_szTempFileName = name; }

protected:
    // Not deleted by this class; null until it is set.
    CNDFDocument* m_pNDFDocument = nullptr;

private:
    // Counts as a page until changed, as CNDFShareObject does in its constructor.
    uint8_t m_byRecordType = NDF_RECORD_PAGE;
    uint32_t m_dwRecordLength = 0;
    uint32_t m_dwPageNo = 0;
    bool m_bInMemory = false;
    bool m_bInTempFile = false;
    std::string m_szTempFileName;
};
