/*
 * Stores a byte and a 32-bit value as one fixed record; Compare leaves both out and goes by type.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFClip {
    uint8_t byValue;
    uint32_t dwValue;
    template <class IO>
    void Transfer(IO& io) { io(byValue, dwValue); }
    bool operator==(const NDFClip&) const = default;
};

class CNDFClip : public CNDFFixedBlockObject<NDFClip, NDF_OBJ_CLIP, 9 + 8, false> {};
