/*
 * Saves, loads and compares a block of bytes without interpreting them. The record holds a 32-bit
 * length and then the bytes, so the reader knows how much to take before it asks for the data.
 * Compare is true only for another raw data object whose base part, object size and bytes match.
 */
#include "ndf/trunk/src/NdfObj/CNDFRawData.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CNDFRawData::CNDFRawData() { SetObjectType(NDF_OBJ_RAWDATA); }

CNDFRawData::~CNDFRawData()
{
    // The destructor body runs before the vector is destroyed, so the buffer address can still be
    // read here.
    NDFTrace("CNDFRawData::~CNDFRawData(). Address:%p", static_cast<const void*>(m_lpDataBuffer.data()));
}

bool CNDFRawData::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << static_cast<uint32_t>(m_lpDataBuffer.size());
    NDFWriteBlock(archive, m_lpDataBuffer);
    EndRecord(archive, start);
    return true;
}

bool CNDFRawData::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    uint32_t length = 0;
    *archive >> length;
    if (length && !NDFReadBlock(archive, length, &m_lpDataBuffer)) return false;
    return ReadSucceeded(archive);
}

bool CNDFRawData::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFRawData*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->GetObjectSize() == GetObjectSize() &&
           other->m_lpDataBuffer == m_lpDataBuffer;
}
