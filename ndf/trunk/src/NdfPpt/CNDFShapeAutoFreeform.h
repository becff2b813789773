#pragma once

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"
#include "ndf/trunk/src/NdfPpt/NDFAutoShapePoint.h"

// A drawn outline of points with one segment-type byte per point.
class CNDFShapeAutoFreeform : public CNDFShape {
public:
    CNDFShapeAutoFreeform();
    uint32_t GetSerializeSize() override { return 13 + 9 * static_cast<uint32_t>(m_pPointData.size()); }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    // One segment type per point; missing ones are 0.
    void SetPoints(const std::vector<NDFAutoShapePoint>& points, const std::vector<uint8_t>& segmentTypes);
    const std::vector<NDFAutoShapePoint>& GetPoints() const { return m_pPointData; }
    const std::vector<uint8_t>& GetSegmentTypes() const { return m_pSegmentTypeData; }

private:
    uint8_t m_byAutoShapeType = 0;
    std::vector<NDFAutoShapePoint> m_pPointData;
    std::vector<uint8_t> m_pSegmentTypeData;
};
