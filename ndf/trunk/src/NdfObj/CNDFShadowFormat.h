/*
 * Describes a shadow format as a plain value block, its fields listed once in Transfer, and passes
 * it to the shared fixed-block template.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFShadowFormat {
    uint8_t byValues[6];
    int16_t nValue1;
    int16_t nValue2;
    template <class IO>
    void Transfer(IO& io) { io(byValues, nValue1, nValue2); }
    bool operator==(const NDFShadowFormat&) const = default;
};

class CNDFShadowFormat : public CNDFFixedBlockObject<NDFShadowFormat, NDF_OBJ_SHADOWFORMAT, 9 + 10, true> {};
