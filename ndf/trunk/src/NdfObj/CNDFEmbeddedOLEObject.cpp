/*
 * Stores an embedded object as a kind byte, a 32-bit length and that many opaque bytes. The setter
 * fills the members, and the writer and reader go through them in the same order. A single
 * constant decides for all three whether a 32-bit value sits between kind and length.
 */
#include "ndf/trunk/src/NdfObj/CNDFEmbeddedOLEObject.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {
// Changing this alters the record layout, so records written under the other setting would no
// longer line up.
constexpr bool kHasValue = false;
}  // namespace

CNDFEmbeddedOLEObject::CNDFEmbeddedOLEObject() { SetObjectType(NDF_OBJ_EMBEDDEDOLEOBJECT); }

void CNDFEmbeddedOLEObject::SetMedia(uint8_t kind, uint32_t value, const std::vector<uint8_t>& data)
{
    m_byKind = kind;
    // The value is dropped here because it is not stored; keeping it would make an object differ
    // from its reloaded copy in Compare.
    m_dwValue = kHasValue ? value : 0;
    m_pEmbeddedOLEObjectData = data;
}

bool CNDFEmbeddedOLEObject::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_byKind;
    if (kHasValue) *archive << m_dwValue;
    *archive << static_cast<uint32_t>(m_pEmbeddedOLEObjectData.size());
    NDFWriteBlock(archive, m_pEmbeddedOLEObjectData);
    EndRecord(archive, start);
    return true;
}

bool CNDFEmbeddedOLEObject::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    uint32_t length = 0;
    *archive >> m_byKind;
    if (kHasValue) *archive >> m_dwValue;
    *archive >> length;
    if (length && !NDFReadBlock(archive, length, &m_pEmbeddedOLEObjectData)) return false;
    return ReadSucceeded(archive);
}

bool CNDFEmbeddedOLEObject::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFEmbeddedOLEObject*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_byKind == m_byKind && other->m_dwValue == m_dwValue &&
           other->m_pEmbeddedOLEObjectData == m_pEmbeddedOLEObjectData;
}
