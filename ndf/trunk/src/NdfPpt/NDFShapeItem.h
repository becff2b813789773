#pragma once

#include <cstdint>

class CNDFShape;

// A member of a group: the shape and its position in twips.
struct NDFShapeItem {
    int32_t x;
    int32_t y;
    CNDFShape* pShape;
};
