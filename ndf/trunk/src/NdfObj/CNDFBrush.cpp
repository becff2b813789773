/*
 * Stores a brush as a kind byte, four plain bytes and a tail that depends on the kind. Writing and
 * reading run the same template over a field writer or a field reader, which keeps both directions
 * on one layout. The kind has to be transferred before the tail, because it selects the fields
 * that follow.
 */
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFBrush::CNDFBrush() { SetObjectType(NDF_OBJ_BRUSH); }

template <class IO>
void CNDFBrush::TransferKindValue(IO& io)
{
    switch (m_struNDFBrush.byKind) {
    case 5:
    case 128:
        io(m_struNDFBrush.dwKindValue);
        break;
    case 2:
        io(m_struNDFBrush.byKindValues);
        break;
    case 3:
        io(m_struNDFBrush.byKindValues[0]);
        break;
    // The record of any other kind ends after the four bytes, and reading one leaves dwKindValue
    // and byKindValues as they were.
    default:
        break;
    }
}

bool CNDFBrush::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter writer(archive);
    writer(m_struNDFBrush.byKind, m_struNDFBrush.byValues);
    TransferKindValue(writer);
    EndRecord(archive, start);
    return true;
}

bool CNDFBrush::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader reader(archive);
    reader(m_struNDFBrush.byKind, m_struNDFBrush.byValues);
    TransferKindValue(reader);
    return ReadSucceeded(archive);
}

bool CNDFBrush::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFBrush*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFBrush == m_struNDFBrush;
}
