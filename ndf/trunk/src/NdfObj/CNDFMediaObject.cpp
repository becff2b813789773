/*
 * Stores opaque media bytes behind a kind byte, an optional 32-bit value and a length. The flag
 * given to the constructor decides whether the value exists, and setter, writer and reader all
 * follow it.
 */
#include "ndf/trunk/src/NdfObj/CNDFMediaObject.h"

#include <cassert>
#include <typeinfo>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"

CNDFMediaObject::CNDFMediaObject(uint8_t objectType, bool hasValue) : m_bHasValue(hasValue)
{
    SetObjectType(objectType);
}

void CNDFMediaObject::SetMedia(uint8_t kind, uint32_t value, const std::vector<uint8_t>& data)
{
    m_byKind = kind;
    // Zeroed where it is not stored, so that an object and its reloaded copy agree in Compare.
    m_dwValue = m_bHasValue ? value : 0;
    m_data = data;
}

bool CNDFMediaObject::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_byKind;
    if (m_bHasValue) *archive << m_dwValue;
    *archive << static_cast<uint32_t>(m_data.size());
    NDFWriteBlock(archive, m_data);
    EndRecord(archive, start);
    return true;
}

bool CNDFMediaObject::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    uint32_t length = 0;
    *archive >> m_byKind;
    if (m_bHasValue) *archive >> m_dwValue;
    *archive >> length;
    if (length && !NDFReadBlock(archive, length, &m_data)) return false;
    return ReadSucceeded(archive);
}

bool CNDFMediaObject::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFMediaObject*>(pObject);
    // The cast accepts any class derived from this one; the typeid test keeps two different media
    // classes with identical bytes from being equal.
    return other && typeid(*other) == typeid(*this) && CNDFIDObject::Compare(pObject) &&
           other->m_byKind == m_byKind && other->m_dwValue == m_dwValue && other->m_data == m_data;
}
