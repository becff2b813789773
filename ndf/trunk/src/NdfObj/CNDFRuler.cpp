/*
 * Saves, loads and compares a ruler made of two lists, levels and tab stops. The fixed part goes
 * first because it holds both counts; the levels follow, then the tab stops, with nothing between
 * them. SetRuler takes the counts from the lists it is given, and the writer asserts that they
 * still agree, since the reader has only the counts to tell where one list ends and the next
 * begins.
 */
#include "ndf/trunk/src/NdfObj/CNDFRuler.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFRuler::CNDFRuler() { SetObjectType(NDF_OBJ_RULER); }

uint32_t CNDFRuler::GetSerializeSize()
{
    return kHeaderSize + 6 + 4u * m_struNDFRuler.RulerLevelNum + 4u * m_struNDFRuler.TableStopNum;
}

void CNDFRuler::SetRuler(int16_t value, const std::vector<NDFRulerLevel>& levels,
                         const std::vector<NDFTabStop>& tabStops)
{
    // The braces fill NDFRuler in declaration order, so reordering its two counts would silently
    // swap them here.
    m_struNDFRuler = {static_cast<uint16_t>(levels.size()), static_cast<uint16_t>(tabStops.size()), value};
    // Copies as many elements as the 16-bit count says, which keeps list and count in step.
    m_pRulerLevelData.assign(levels.begin(), levels.begin() + m_struNDFRuler.RulerLevelNum);
    m_pTabStopData.assign(tabStops.begin(), tabStops.begin() + m_struNDFRuler.TableStopNum);
}

bool CNDFRuler::SerializeToArchive(CNDFArchive* archive)
{
    assert(m_pRulerLevelData.size() == m_struNDFRuler.RulerLevelNum);
    assert(m_pTabStopData.size() == m_struNDFRuler.TableStopNum);
    const int64_t start = BeginRecord(archive);
    *archive << m_struNDFRuler.RulerLevelNum << m_struNDFRuler.TableStopNum << m_struNDFRuler.nValue;
    for (const NDFRulerLevel& level : m_pRulerLevelData) *archive << level.nValue1 << level.nValue2;
    for (const NDFTabStop& stop : m_pTabStopData) *archive << stop.byValue << stop.nValue;
    EndRecord(archive, start);
    return true;
}

bool CNDFRuler::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    *archive >> m_struNDFRuler.RulerLevelNum >> m_struNDFRuler.TableStopNum >> m_struNDFRuler.nValue;
    // A level takes 4 bytes (two 16-bit values) and a tab stop 3 (one byte and one 16-bit value),
    // so 2 levels and 3 stops need 8 + 9 = 17 bytes. The check comes before the lists are resized.
    if (!archive->CanRead(4ull * m_struNDFRuler.RulerLevelNum + 3ull * m_struNDFRuler.TableStopNum)) {
        archive->MarkReadError();
        return false;
    }
    m_pRulerLevelData.assign(m_struNDFRuler.RulerLevelNum, NDFRulerLevel{});
    for (NDFRulerLevel& level : m_pRulerLevelData) *archive >> level.nValue1 >> level.nValue2;
    m_pTabStopData.assign(m_struNDFRuler.TableStopNum, NDFTabStop{});
    for (NDFTabStop& stop : m_pTabStopData) *archive >> stop.byValue >> stop.nValue;
    return ReadSucceeded(archive);
}

bool CNDFRuler::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFRuler*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFRuler == m_struNDFRuler &&
           other->m_pRulerLevelData == m_pRulerLevelData && other->m_pTabStopData == m_pTabStopData;
}
