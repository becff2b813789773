/*
 * Saves and loads the attributes of a text run together with its deltas. A bit in the seventh flag
 * byte decides whether deltas exist, and dwDeltaCount says how many. They sit inside the record,
 * between dwValue8 and dwRefT, so that last reference is transferred by a separate call after
 * them.
 */
#include "ndf/trunk/src/NdfObj/CNDFText.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"

CNDFText::CNDFText() { SetObjectType(NDF_OBJ_TEXT); }

void CNDFText::SetText(const NDFText& text, const std::vector<int32_t>& deltas)
{
    m_struNDFText = text;
    m_pDeltaBuffer.clear();
    if (HasDeltas()) {
        m_pDeltaBuffer = deltas;
        // Makes the list match the stored count: with dwDeltaCount 3, five deltas are cut to
        // three, and a single one gets two zeros added.
        m_pDeltaBuffer.resize(text.dwDeltaCount, 0);
    }
}

bool CNDFText::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFText& t = m_struNDFText;
    NDFFieldWriter writer(archive);
    // nValueS goes before dwRefP and dwRefQ here, unlike in the struct; the reader's list must
    // keep the same sequence.
    writer(t.nValue1, t.nValue2, t.byFlags, t.nValue3, t.dwDeltaCount, t.dwValue4, t.dwValue5, t.nValueS, t.dwRefP,
           t.dwRefQ, t.byValue6, t.nValues7, t.dwValue8);
    for (int32_t delta : m_pDeltaBuffer) *archive << delta;
    writer(t.dwRefT);
    EndRecord(archive, start);
    return true;
}

bool CNDFText::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFText& t = m_struNDFText;
    NDFFieldReader reader(archive);
    reader(t.nValue1, t.nValue2, t.byFlags, t.nValue3, t.dwDeltaCount, t.dwValue4, t.dwValue5, t.nValueS, t.dwRefP,
           t.dwRefQ, t.byValue6, t.nValues7, t.dwValue8);
    m_pDeltaBuffer.clear();
    if (HasDeltas()) {
        // Four bytes per delta, multiplied in 64 bits so that a huge 32-bit count cannot wrap and
        // pass the check.
        if (!archive->CanRead(t.dwDeltaCount * 4ull)) {
            archive->MarkReadError();
            return false;
        }
        m_pDeltaBuffer.assign(t.dwDeltaCount, 0);
        for (int32_t& delta : m_pDeltaBuffer) *archive >> delta;
    }
    reader(t.dwRefT);
    return ReadSucceeded(archive);
}
