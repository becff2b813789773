#pragma once

#include <cstdint>
#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

struct NDFAutoShapePoint {
    int32_t x;
    int32_t y;
    bool operator==(const NDFAutoShapePoint&) const = default;
};

// The point list of drawn outlines: count u16 before, then x and y (i32) per point.
inline void NDFWritePoints(CNDFArchive* archive, const std::vector<NDFAutoShapePoint>& points)
{
    for (const NDFAutoShapePoint& point : points) *archive << point.x << point.y;
}

inline bool NDFReadPoints(CNDFArchive* archive, uint16_t count, std::vector<NDFAutoShapePoint>* points)
{
    points->clear();
    if (!archive->CanRead(8ull * count)) {
        archive->MarkReadError();
        return false;
    }
    points->assign(count, NDFAutoShapePoint{});
    for (NDFAutoShapePoint& point : *points) *archive >> point.x >> point.y;
    return true;
}
