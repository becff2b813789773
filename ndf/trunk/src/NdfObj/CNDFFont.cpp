/*
 * Stores a font as two 32-bit values, the length and a second one, followed by the font bytes. The
 * setter takes the length from the bytes, and the reader uses the stored length to know how much
 * to take back.
 */
#include "ndf/trunk/src/NdfObj/CNDFFont.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFFont::CNDFFont() { SetObjectType(NDF_OBJ_FONT); }

void CNDFFont::SetFontData(const std::vector<uint8_t>& data, uint32_t secondValue)
{
    m_pFontData = data;
    m_dwStoredLength = static_cast<uint32_t>(data.size());
    m_dwSecondValue = secondValue;
}

bool CNDFFont::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_dwStoredLength << m_dwSecondValue;
    NDFWriteBlock(archive, m_pFontData);
    EndRecord(archive, start);
    return true;
}

bool CNDFFont::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    *archive >> m_dwStoredLength >> m_dwSecondValue;
    // Cleared first because a length of 0 skips the block read, which would otherwise leave the
    // bytes of an earlier load in place.
    m_pFontData.clear();
    if (m_dwStoredLength && !NDFReadBlock(archive, m_dwStoredLength, &m_pFontData)) return false;
    return ReadSucceeded(archive);
}

bool CNDFFont::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFFont*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_dwStoredLength == m_dwStoredLength &&
           other->m_dwSecondValue == m_dwSecondValue && other->m_pFontData == m_pFontData;
}
