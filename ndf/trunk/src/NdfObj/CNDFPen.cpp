/*
 * Saves, loads and compares a pen: a small fixed block, followed by a user style only when the
 * style byte calls for one. The record carries no separate length for that style, so SetPen and
 * the reader both derive it from byUserStyleCount, at 4 bytes per entry. Compare looks at the user
 * style last, once the base part and the block have matched.
 */
#include "ndf/trunk/src/NdfObj/CNDFPen.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFPen::CNDFPen() { SetObjectType(NDF_OBJ_PEN); }

uint32_t CNDFPen::GetSerializeSize()
{
    const uint32_t size = kHeaderSize + 10;
    return m_struNDFPen.byStyle == kUserDefinedStyle ? size + static_cast<uint32_t>(m_pUserDefineBuffer.size()) : size;
}

bool CNDFPen::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter{archive}(m_struNDFPen.byStyle, m_struNDFPen.nValue, m_struNDFPen.byValues,
                            m_struNDFPen.byUserStyleCount);
    NDFWriteBlock(archive, m_pUserDefineBuffer);
    EndRecord(archive, start);
    return true;
}

bool CNDFPen::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader{archive}(m_struNDFPen.byStyle, m_struNDFPen.nValue, m_struNDFPen.byValues,
                            m_struNDFPen.byUserStyleCount);
    m_pUserDefineBuffer.clear();
    // Relies on the style and count read just above; any other style has no further bytes to take.
    if (m_struNDFPen.byStyle == kUserDefinedStyle &&
        !NDFReadBlock(archive, m_struNDFPen.byUserStyleCount * 4u, &m_pUserDefineBuffer)) {
        return false;
    }
    return ReadSucceeded(archive);
}

bool CNDFPen::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFPen*>(pObject);
    if (!other || !CNDFIDObject::Compare(pObject) || !(other->m_struNDFPen == m_struNDFPen)) return false;
    return m_pUserDefineBuffer.empty() || other->m_pUserDefineBuffer == m_pUserDefineBuffer;
}

void CNDFPen::SetPen(const NDFPen& pen, const std::vector<uint8_t>& userStyle)
{
    m_struNDFPen = pen;
    m_pUserDefineBuffer = pen.byStyle == kUserDefinedStyle ? userStyle : std::vector<uint8_t>();
    // Pads a short user style with zeros or cuts a long one, so the buffer has the length the
    // reader will derive: a count of 3 gives 12 bytes.
    m_pUserDefineBuffer.resize(pen.byStyle == kUserDefinedStyle ? pen.byUserStyleCount * 4u : 0);
}
