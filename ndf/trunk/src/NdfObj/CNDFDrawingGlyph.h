/*
 * Stores two signed values, six bytes and a 32-bit value, in that order, as one fixed record that
 * Compare does not look into.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFDrawingGlyph {
    int32_t nValue1;
    int32_t nValue2;
    uint8_t byValues[6];
    uint32_t dwValue;
    template <class IO>
    void Transfer(IO& io) { io(nValue1, nValue2, byValues, dwValue); }
    bool operator==(const NDFDrawingGlyph&) const = default;
};

class CNDFDrawingGlyph : public CNDFFixedBlockObject<NDFDrawingGlyph, NDF_OBJ_DRAWINGGLYPH, 9 + 20, false> {};
