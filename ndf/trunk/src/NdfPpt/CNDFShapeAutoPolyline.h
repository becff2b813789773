/*
 * Declares a point outline that, unlike the freeform, has no segment types.
 */
#pragma once

#include "ndf/trunk/src/NdfPpt/CNDFShape.h"
#include "ndf/trunk/src/NdfPpt/NDFAutoShapePoint.h"

// A drawn outline of points.
class CNDFShapeAutoPolyline : public CNDFShape {
public:
    CNDFShapeAutoPolyline();
    uint32_t GetSerializeSize() override { return 13 + 8 * static_cast<uint32_t>(m_pPointData.size()); }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    void SetPoints(const std::vector<NDFAutoShapePoint>& points);
    const std::vector<NDFAutoShapePoint>& GetPoints() const { return m_pPointData; }

private:
    // Stays 0 until SetPoints marks the shape as a polyline or a load takes over the stored byte.
    uint8_t m_byAutoShapeType = 0;
    std::vector<NDFAutoShapePoint> m_pPointData;
};
