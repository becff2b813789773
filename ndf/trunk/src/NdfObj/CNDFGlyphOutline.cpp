/*
 * Stores a glyph outline as two 16-bit values, three lengths and then three byte buffers. The
 * lengths stand together in front, so the reader has all of them before it takes the first buffer.
 */
#include "ndf/trunk/src/NdfObj/CNDFGlyphOutline.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFGlyphOutline::CNDFGlyphOutline() { SetObjectType(NDF_OBJ_GLYPHOUTLINE); }

void CNDFGlyphOutline::SetValues(uint16_t value, int16_t signedValue)
{
    m_wValue = value;
    m_nValue = signedValue;
}

uint32_t CNDFGlyphOutline::GetSerializeSize()
{
    uint32_t size = kHeaderSize + 4;
    for (const auto& buffer : m_buffers) size += static_cast<uint32_t>(buffer.size());
    return size;
}

bool CNDFGlyphOutline::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_wValue << m_nValue;
    for (const auto& buffer : m_buffers) *archive << static_cast<uint32_t>(buffer.size());
    // Buffers of 4, 0 and 10 bytes give the lengths 4, 0, 10 and then 14 bytes without separators,
    // so the order of the buffers must stay the same as that of the lengths.
    for (const auto& buffer : m_buffers) NDFWriteBlock(archive, buffer);
    EndRecord(archive, start);
    return true;
}

bool CNDFGlyphOutline::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    uint32_t lengths[3] = {};
    *archive >> m_wValue >> m_nValue >> lengths[0] >> lengths[1] >> lengths[2];
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        if (lengths[i] && !NDFReadBlock(archive, lengths[i], &m_buffers[i])) return false;
    }
    return ReadSucceeded(archive);
}

bool CNDFGlyphOutline::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFGlyphOutline*>(pObject);
    // Equality rests on the unsigned value and the third buffer; the signed value and the other
    // two buffers are not consulted.
    return other && CNDFIDObject::Compare(pObject) && other->m_wValue == m_wValue &&
           other->m_buffers[2] == m_buffers[2];
}
