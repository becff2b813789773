/*
 * Stores eight signed values, one byte and two 32-bit values as one fixed record; two such objects
 * are compared by type, not by these values.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFBitmapBlt {
    int32_t nValues[8];
    uint8_t byValue;
    uint32_t dwValue1;
    uint32_t dwValue2;
    template <class IO>
    void Transfer(IO& io) { io(nValues, byValue, dwValue1, dwValue2); }
    bool operator==(const NDFBitmapBlt&) const = default;
};

class CNDFBitmapBlt : public CNDFFixedBlockObject<NDFBitmapBlt, NDF_OBJ_BITMAPBLT, 9 + 48, false> {};
