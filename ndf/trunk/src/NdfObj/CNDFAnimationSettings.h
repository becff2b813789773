/*
 * Describes the fixed block of animation settings, kept as one field list in record order.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFAnimationSettings {
    uint32_t dwValue1;
    uint8_t byValue2;
    uint32_t dwValue3;
    uint16_t wValue4;
    uint8_t byValue5;
    uint32_t dwValue6;
    uint8_t byValues7[9];
    /* The nine bytes of byValues7 go last, one at a time through the array overloads of the field
       writer and reader. */
    template <class IO>
    void Transfer(IO& io) { io(dwValue1, byValue2, dwValue3, wValue4, byValue5, dwValue6, byValues7); }
    bool operator==(const NDFAnimationSettings&) const = default;
};

class CNDFAnimationSettings : public CNDFFixedBlockObject<NDFAnimationSettings, NDF_OBJ_ANIMATIONSETTINGS, 9 + 36, true> {};
