/*
 * Stores an outline as a type byte, a 16-bit point count and the points, behind the common shape
 * fields.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoPolyline.h"

#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFShapeAutoPolyline::CNDFShapeAutoPolyline() { SetShapeClass(NDF_SHAPE_AUTO); }

void CNDFShapeAutoPolyline::SetPoints(const std::vector<NDFAutoShapePoint>& points)
{
    m_byAutoShapeType = NDF_AUTOSHAPE_POLYLINE;
    // Points past the first 65535 are dropped so that the size always fits the 16-bit count
    // written below.
    m_pPointData.assign(points.begin(), points.begin() + std::min<size_t>(points.size(), UINT16_MAX));
}

bool CNDFShapeAutoPolyline::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    *archive << m_byAutoShapeType << static_cast<uint16_t>(m_pPointData.size());
    NDFWritePoints(archive, m_pPointData);
    EndRecord(archive, start);
    return true;
}

bool CNDFShapeAutoPolyline::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    uint16_t count = 0;
    *archive >> m_byAutoShapeType >> count;
    // The count comes from the record, so a failed point read ends the load at once.
    if (!NDFReadPoints(archive, count, &m_pPointData)) return false;
    return ReadSucceeded(archive);
}
