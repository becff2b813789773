/*
 * Describes a pattern as a plain value block and hands it, with its object type, to the shared
 * fixed-block template.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFPattern {
    int32_t nValues[4];
    uint8_t byValue;
    uint32_t dwValue;
    template <class IO>
    void Transfer(IO& io) { io(nValues, byValue, dwValue); }
    bool operator==(const NDFPattern&) const = default;
};

class CNDFPattern : public CNDFFixedBlockObject<NDFPattern, NDF_OBJ_PATTERN, 9 + 28, false> {};
