/*
 * Saves, loads and compares the line format of a stroke. The record has a part that is present in
 * every case, then some byK bytes chosen by byLineKind, then the arrowhead flag and, if it is set,
 * six arrowhead bytes. Writer and reader share KindByteCount and kArrowheadOrder, so byLineKind
 * has to be read before the kind bytes are reached.
 */
#include "ndf/trunk/src/NdfObj/CNDFStrokeLineFormat.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {
// Stored order of the six arrowhead bytes.
constexpr int kArrowheadOrder[6] = {1, 0, 2, 4, 3, 5};
}  // namespace

CNDFStrokeLineFormat::CNDFStrokeLineFormat() { SetObjectType(NDF_OBJ_STROKELINEFORMAT); }

void CNDFStrokeLineFormat::SetLineFormat(const NDFStrokeLineFormat& block, const NDFLineArrowhead& arrowhead)
{
    m_struNDFStrokeLineFormat = block;
    // Drops earlier arrowhead data first, so a block without the flag leaves none behind.
    m_pLineArrowhead.reset();
    if (block.byArrowhead) m_pLineArrowhead = arrowhead;
}

// Tells how many byK bytes are stored: all 7 for kind 2, the first 4 for kind 1, none for other
// kinds.
uint32_t CNDFStrokeLineFormat::KindByteCount() const
{
    switch (m_struNDFStrokeLineFormat.byLineKind) {
    case 2: return 7;
    case 1: return 4;
    default: return 0;
    }
}

bool CNDFStrokeLineFormat::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFStrokeLineFormat& f = m_struNDFStrokeLineFormat;
    // byM2 goes before byM1, the reverse of their order in the struct; the reader uses the same
    // sequence.
    NDFFieldWriter{archive}(f.byL0, f.byLineKind, f.byL2, f.byL3, f.wValue, f.byM2, f.byM1);
    for (uint32_t i = 0; i < KindByteCount(); ++i) *archive << f.byK[i];
    *archive << f.byArrowhead;
    if (f.byArrowhead) {
        // Six bytes must follow a set flag, so zeros are written if no arrowhead data are held.
        const NDFLineArrowhead arrowhead = m_pLineArrowhead.value_or(NDFLineArrowhead{});
        // The table gives array indexes: the stored bytes are elements 1, 0, 2, 4, 3 and 5. The
        // reader walks the same table, which puts each byte back in its place.
        for (int index : kArrowheadOrder) *archive << arrowhead[index];
    }
    EndRecord(archive, start);
    return true;
}

bool CNDFStrokeLineFormat::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFStrokeLineFormat& f = m_struNDFStrokeLineFormat;
    NDFFieldReader{archive}(f.byL0, f.byLineKind, f.byL2, f.byL3, f.wValue, f.byM2, f.byM1);
    for (uint32_t i = 0; i < KindByteCount(); ++i) *archive >> f.byK[i];
    *archive >> f.byArrowhead;
    m_pLineArrowhead.reset();
    if (f.byArrowhead) {
        NDFLineArrowhead arrowhead{};
        for (int index : kArrowheadOrder) *archive >> arrowhead[index];
        m_pLineArrowhead = arrowhead;
    }
    return ReadSucceeded(archive);
}

bool CNDFStrokeLineFormat::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFStrokeLineFormat*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFStrokeLineFormat == m_struNDFStrokeLineFormat &&
           m_pLineArrowhead && other->m_pLineArrowhead && *m_pLineArrowhead == *other->m_pLineArrowhead;
}
