/*
 * Streams the three bytes that lead a PDU, version then type; derived PDUs add their fields after
 * them.
 */
#include "ndf/trunk/src/NDF/CNDFPduBase.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

bool CNDFPduBase::SerializeToArchive(CNDFArchive* archive)
{
    *archive << m_byVersion << m_nType;
    return true;
}

bool CNDFPduBase::SerializeFromArchive(CNDFArchive* archive)
{
    *archive >> m_byVersion >> m_nType;
    return !archive->HasReadError();
}
