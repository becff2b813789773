/*
 * Saves, loads and compares a region as a 16-bit entry count followed by four 32-bit integers per
 * entry. SetEntries derives the count from a flat list of values. The writer stores no other
 * length, so the reader works out the number of values from that count.
 */
#include "ndf/trunk/src/NdfObj/CNDFRegion.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFRegion::CNDFRegion() { SetObjectType(NDF_OBJ_REGION); }

void CNDFRegion::SetEntries(const std::vector<int32_t>& entries)
{
    // The division drops an incomplete last entry: 10 values give 2 entries, and only the first 8
    // values are copied.
    m_wEntryCount = static_cast<uint16_t>(entries.size() / 4);
    m_entries.assign(entries.begin(), entries.begin() + m_wEntryCount * 4);
}

bool CNDFRegion::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_wEntryCount;
    for (int32_t value : m_entries) *archive << value;
    EndRecord(archive, start);
    return true;
}

bool CNDFRegion::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    *archive >> m_wEntryCount;
    if (m_wEntryCount == 0) return ReadSucceeded(archive);
    // An entry takes 16 bytes, so 3 entries need 48. Testing this first means the list is not
    // sized for data the archive does not have.
    if (!archive->CanRead(m_wEntryCount * 16ull)) {
        archive->MarkReadError();
        return false;
    }
    m_entries.assign(m_wEntryCount * 4u, 0);
    for (int32_t& value : m_entries) *archive >> value;
    return ReadSucceeded(archive);
}

bool CNDFRegion::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFRegion*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_wEntryCount == m_wEntryCount &&
           other->m_entries == m_entries;
}
