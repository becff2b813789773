/*
 * Saves, loads and compares a paragraph: a fixed part, the text runs, the text units and one
 * trailing value, stored in that order. The fixed part ends with the text length and the run
 * count, which the reader needs to size the two lists. SetParagraph takes both counts from the
 * lists, and TransferFixedPart gives writer and reader one shared field sequence.
 */
#include "ndf/trunk/src/NdfPpt/CNDFParagraph.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {
constexpr uint32_t kStoredRunSize = 31;
}  // namespace

CNDFParagraph::CNDFParagraph() { SetObjectType(NDF_OBJ_PARAGRAPH); }

uint32_t CNDFParagraph::GetSerializeSize()
{
    return 89 + 32u * m_struNDFParagraph.wRunCount + 2u * m_struNDFParagraph.dwTextLength;
}

void CNDFParagraph::SetParagraph(const NDFParagraph& block, const std::vector<NDFWChar>& text,
                                 const std::vector<NDFTextRun>& runs)
{
    m_struNDFParagraph = block;
    m_pTextData = text;
    m_pTextRunData = runs;
    // Overrides the counts that came in with the block, so callers need not fill them.
    m_struNDFParagraph.dwTextLength = static_cast<uint32_t>(text.size());
    m_struNDFParagraph.wRunCount = static_cast<uint16_t>(runs.size());
}

// Serves both directions, because IO is the field writer when saving and the field reader when
// loading; a change to the list changes both at once.
template <class IO>
void CNDFParagraph::TransferFixedPart(IO& io)
{
    NDFParagraph& p = m_struNDFParagraph;
    io(p.nFirstValues, p.bySettings, p.byA1, p.byA2, p.byA3, p.nA4, p.byA5, p.nA6, p.byA7, p.nA8, p.byA9, p.byA10,
       p.byA11, p.byA12, p.byB1, p.byB2, p.wB3, p.wB4, p.byB5, p.dwB6, p.byB7, p.byB8, p.byB9, p.byB10, p.dwB11,
       p.dwTextLength, p.wRunCount);
}

bool CNDFParagraph::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter writer(archive);
    TransferFixedPart(writer);
    for (const NDFTextRun& run : m_pTextRunData) writer(run.dwValue1, run.dwValue2, run.byValues, run.dwValues);
    for (NDFWChar unit : m_pTextData) *archive << unit;
    *archive << m_struNDFParagraph.dwTrailingValue;
    EndRecord(archive, start);
    return true;
}

bool CNDFParagraph::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader reader(archive);
    TransferFixedPart(reader);
    const NDFParagraph& p = m_struNDFParagraph;
    // With 2 runs and 10 text units, 2 * 31 + 10 * 2 = 82 bytes must be available. The length
    // limit and the 64-bit sum are tested before either list is sized, so a damaged count is
    // rejected before memory is reserved for it.
    if (p.dwTextLength > kMaxTextLength ||
        !archive->CanRead(kStoredRunSize * uint64_t{p.wRunCount} + 2ull * p.dwTextLength)) {
        archive->MarkReadError();
        return false;
    }
    m_pTextRunData.assign(p.wRunCount, NDFTextRun{});
    for (NDFTextRun& run : m_pTextRunData) reader(run.dwValue1, run.dwValue2, run.byValues, run.dwValues);
    m_pTextData.assign(p.dwTextLength, 0);
    for (NDFWChar& unit : m_pTextData) *archive >> unit;
    *archive >> m_struNDFParagraph.dwTrailingValue;
    return ReadSucceeded(archive);
}

bool CNDFParagraph::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    // With asserts compiled out, a null pointer casts to null and the result is false, as it is
    // for an object of another class.
    auto* other = dynamic_cast<CNDFParagraph*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFParagraph == m_struNDFParagraph &&
           other->m_pTextRunData == m_pTextRunData;
}
