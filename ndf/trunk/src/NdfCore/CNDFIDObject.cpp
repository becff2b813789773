/*
 * Issues object ids and writes the header that opens a stored record. A derived class calls
 * BeginRecord, writes its body, then calls EndRecord, which seeks back to fill in the size that
 * was unknown at the start.
 */
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFObjectID.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

uint32_t CNDFIDObject::s_dwGlobalObjectIndex = 0;

bool CNDFIDObject::SerializeToArchive(CNDFArchive* archive)
{
    *archive << m_byObjectType << m_dwObjectSize << m_dwObjectID;
    return true;
}

bool CNDFIDObject::SerializeFromArchive(CNDFArchive* archive)
{
    *archive >> m_byObjectType >> m_dwObjectSize >> m_dwObjectID;
    return ReadSucceeded(archive);
}

uint32_t CNDFIDObject::FormObjectID(uint16_t tableIndex, bool bGlobal, uint32_t* nStartNo)
{
    uint32_t* counter = bGlobal ? &s_dwGlobalObjectIndex : nStartNo;
    if (*counter >= NDF_MAX_OBJECT_INDEX) {
        NDFTrace("CNDFIDObject::FormObjectID(). object index exhausted");
        return 0;
    }
    // Counting before use makes the first index 1, so 0 stays free to mean failure. Table 3 with a
    // counter at 4 gives 0x00300005, or 0x80300005 as a global id.
    ++*counter;
    const uint32_t id = (static_cast<uint32_t>(tableIndex) << 20) | *counter;
    return bGlobal ? (id | NDF_GLOBAL_ID_FLAG) : (id & ~NDF_GLOBAL_ID_FLAG);
}

bool CNDFIDObject::Compare(CNDFIDObject* other) { return other && other->GetObjectType() == GetObjectType(); }

int64_t CNDFIDObject::BeginRecord(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    // The qualified call writes just the header; a virtual call would run the derived serializer
    // and recurse.
    CNDFIDObject::SerializeToArchive(archive);
    return start;
}

void CNDFIDObject::EndRecord(CNDFArchive* archive, int64_t start)
{
    const int64_t end = archive->Tell();
    // The size counts the header too: a record from 100 to 129 stores 29.
    SetObjectSize(static_cast<uint32_t>(end - start));
    archive->Seek(0, start);
    CNDFIDObject::SerializeToArchive(archive);
    archive->Seek(0, end);
}

bool CNDFIDObject::ReadSucceeded(CNDFArchive* archive) { return !archive->HasReadError(); }
