/*
 * Stores the base fields, then document id, page number, compressed flag, data length and the data
 * bytes. The length set beforehand decides how many bytes are copied and written.
 */
#include "ndf/trunk/src/NDF/CNDFPduNewPage.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"

CNDFPduNewPage::CNDFPduNewPage(uint32_t documentId, uint16_t pageNumber)
    : CNDFPduBase(kVersion, kType), m_dwDocumentId(documentId), m_wPageNumber(pageNumber)
{
}

void CNDFPduNewPage::SetData(const uint8_t* data)
{
    m_pData.clear();
    if (m_dwDataLength && data) m_pData.assign(data, data + m_dwDataLength);
}

bool CNDFPduNewPage::SerializeToArchive(CNDFArchive* archive)
{
    CNDFPduBase::SerializeToArchive(archive);
    *archive << m_dwDocumentId << m_wPageNumber << m_byCompressed << m_dwDataLength;
    if (m_dwDataLength && !m_pData.empty()) archive->WriteBytes(m_pData.data(), m_dwDataLength);
    return !archive->HasWriteError();
}

bool CNDFPduNewPage::SerializeFromArchive(CNDFArchive* archive)
{
    // The base's result can be ignored, because a short read stays flagged in the archive until
    // the check below.
    CNDFPduBase::SerializeFromArchive(archive);
    *archive >> m_dwDocumentId >> m_wPageNumber >> m_byCompressed >> m_dwDataLength;
    m_pData.clear();
    if (archive->HasReadError()) return false;
    // Zero length is a valid empty body.
    return !m_dwDataLength || NDFReadBlock(archive, m_dwDataLength, &m_pData);
}
