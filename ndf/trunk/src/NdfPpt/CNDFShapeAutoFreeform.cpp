/*
 * Stores an outline as a type byte, a 16-bit count, the points, and then the segment types. The
 * count is written once and serves both arrays, so SetPoints keeps them equally long.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFShapeAutoFreeform::CNDFShapeAutoFreeform() { SetShapeClass(NDF_SHAPE_AUTO); }

void CNDFShapeAutoFreeform::SetPoints(const std::vector<NDFAutoShapePoint>& points,
                                      const std::vector<uint8_t>& segmentTypes)
{
    m_byAutoShapeType = NDF_AUTOSHAPE_FREEFORM;
    // The count is stored in 16 bits, so of 70000 points the first 65535 are kept.
    m_pPointData.assign(points.begin(), points.begin() + std::min<size_t>(points.size(), UINT16_MAX));
    m_pSegmentTypeData = segmentTypes;
    // Sized after the points were cut: surplus types are dropped, missing ones become 0.
    m_pSegmentTypeData.resize(m_pPointData.size(), 0);
}

bool CNDFShapeAutoFreeform::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    *archive << m_byAutoShapeType << static_cast<uint16_t>(m_pPointData.size());
    NDFWritePoints(archive, m_pPointData);
    NDFWriteBlock(archive, m_pSegmentTypeData);
    EndRecord(archive, start);
    return true;
}

bool CNDFShapeAutoFreeform::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    uint16_t count = 0;
    *archive >> m_byAutoShapeType >> count;
    // Cleared up front because a count of 0 skips the block read below and would leave old types
    // behind.
    m_pSegmentTypeData.clear();
    if (!NDFReadPoints(archive, count, &m_pPointData)) return false;
    if (count && !NDFReadBlock(archive, count, &m_pSegmentTypeData)) return false;
    return ReadSucceeded(archive);
}
