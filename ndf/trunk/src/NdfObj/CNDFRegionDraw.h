/*
 * Describes a region drawing record as a plain value block and passes it, with its object type, to
 * the shared fixed-block template.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFRegionDraw {
    uint8_t byValue1;
    int16_t nValue1;
    int16_t nValue2;
    uint8_t byValue2;
    uint32_t dwValue1;
    uint32_t dwValue2;
    /* The io object receives the fields in the order listed here. */
    template <class IO>
    void Transfer(IO& io) { io(byValue1, nValue1, nValue2, byValue2, dwValue1, dwValue2); }
    bool operator==(const NDFRegionDraw&) const = default;
};

class CNDFRegionDraw : public CNDFFixedBlockObject<NDFRegionDraw, NDF_OBJ_REGIONDRAW, 9 + 24, false> {};
