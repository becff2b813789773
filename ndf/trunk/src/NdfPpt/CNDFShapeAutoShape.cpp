/*
 * Stores a preset outline as a type byte, an 8-bit count and that many 32-bit adjustments, behind
 * the common shape fields.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFShapeAutoShape::CNDFShapeAutoShape() { SetShapeClass(NDF_SHAPE_AUTO); }

void CNDFShapeAutoShape::SetAutoShape(uint8_t autoShapeType, const std::vector<int32_t>& adjustments)
{
    m_byAutoShapeType = autoShapeType;
    // The count is a single byte in the record; 256 values would be written as a count of 0, so
    // the list is cut at 255.
    m_pAdjustmentsData.assign(adjustments.begin(), adjustments.begin() + std::min<size_t>(adjustments.size(), 255));
}

bool CNDFShapeAutoShape::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    *archive << m_byAutoShapeType << static_cast<uint8_t>(m_pAdjustmentsData.size());
    for (int32_t value : m_pAdjustmentsData) *archive << value;
    EndRecord(archive, start);
    return true;
}

bool CNDFShapeAutoShape::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    uint8_t count = 0;
    *archive >> m_byAutoShapeType >> count;
    // Three adjustments need 12 bytes. On a shortfall the old adjustments stay, though the type
    // has already been replaced.
    if (!archive->CanRead(4ull * count)) {
        archive->MarkReadError();
        return false;
    }
    m_pAdjustmentsData.assign(count, 0);
    for (int32_t& value : m_pAdjustmentsData) *archive >> value;
    return ReadSucceeded(archive);
}
