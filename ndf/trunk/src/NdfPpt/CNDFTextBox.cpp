/*
 * Stores a text box as its values, a paragraph count and that many paragraph ids. The count in the
 * block and the length of the id list must agree: SetTextBox and the reader set both together, and
 * the writer asserts it.
 */
#include "ndf/trunk/src/NdfPpt/CNDFTextBox.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFTextBox::CNDFTextBox() { SetObjectType(NDF_OBJ_TEXTBOX); }

void CNDFTextBox::SetTextBox(const NDFTextBox& block, const std::vector<uint32_t>& paragraphIDs)
{
    m_struNDFTextBox = block;
    m_pParagraphData = paragraphIDs;
    // The block's count wins: with ParagraphNum 3, two ids gain a trailing 0 and five ids lose
    // their last two.
    m_pParagraphData.resize(block.ParagraphNum, 0);
}

bool CNDFTextBox::SerializeToArchive(CNDFArchive* archive)
{
    assert(m_struNDFTextBox.ParagraphNum * sizeof(uint32_t) == m_pParagraphData.size() * sizeof(uint32_t) &&
           "m_struNDFTextBox.ParagraphNum * sizeof( NDFParagraphID ) == m_dwParagraphDataSize");
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter{archive}(m_struNDFTextBox.nValues, m_struNDFTextBox.byValues, m_struNDFTextBox.ParagraphNum);
    for (uint32_t id : m_pParagraphData) *archive << id;
    EndRecord(archive, start);
    return true;
}

bool CNDFTextBox::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader{archive}(m_struNDFTextBox.nValues, m_struNDFTextBox.byValues, m_struNDFTextBox.ParagraphNum);
    // The count comes from the record, so the bytes it calls for are checked before the list is
    // sized from it; 3 paragraphs need 12 bytes.
    if (!archive->CanRead(4ull * m_struNDFTextBox.ParagraphNum)) {
        archive->MarkReadError();
        return false;
    }
    m_pParagraphData.assign(m_struNDFTextBox.ParagraphNum, 0);
    for (uint32_t& id : m_pParagraphData) *archive >> id;
    return ReadSucceeded(archive);
}

bool CNDFTextBox::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFTextBox*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFTextBox == m_struNDFTextBox &&
           other->m_pParagraphData == m_pParagraphData;
}
