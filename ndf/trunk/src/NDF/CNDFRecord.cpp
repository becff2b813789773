/*
 * Streams the nine-byte header of type, length and page number; the in-memory and temp-file state
 * is not stored.
 */
#include "ndf/trunk/src/NDF/CNDFRecord.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

bool CNDFRecord::SerializeToArchive(CNDFArchive* archive)
{
    *archive << m_byRecordType << m_dwRecordLength << m_dwPageNo;
    return true;
}

bool CNDFRecord::SerializeFromArchive(CNDFArchive* archive)
{
    *archive >> m_byRecordType >> m_dwRecordLength >> m_dwPageNo;
    return !archive->HasReadError();
}
