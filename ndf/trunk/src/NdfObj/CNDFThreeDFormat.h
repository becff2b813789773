/*
 * Describes a 3D format as a plain value block and passes it, with its object type, to the shared
 * fixed-block template.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFThreeDFormat {
    uint8_t byValue1;
    uint32_t dwValue2;
    float fValue3;
    float fValue4;
    int16_t nValue5;
    int16_t nValue6;
    uint8_t byValues7[9];
    int32_t nW[4];
    uint8_t byZ;
    int16_t nValue8;
    uint8_t byValue9;
    uint8_t byValue10;
    uint32_t dwValue11;
    uint32_t dwValue12;
    uint8_t byValue13;
    uint32_t dwValue14;
    uint32_t dwValue15;
    int32_t nValue16;
    uint8_t byValues17[3];
    int32_t nValue18;
    int16_t nValue19;
    /* The transfer order is not the declaration order: nW and byZ are declared in the middle but
       handed over last. Keep this sequence when members are moved, because it is the one the io
       object sees. */
    template <class IO>
    void Transfer(IO& io) { io(byValue1, dwValue2, fValue3, fValue4, nValue5, nValue6, byValues7, nValue8, byValue9, byValue10, dwValue11, dwValue12, byValue13, dwValue14, dwValue15, nValue16, byValues17, nValue18, nValue19, nW, byZ); }
    bool operator==(const NDFThreeDFormat&) const = default;
};

class CNDFThreeDFormat : public CNDFFixedBlockObject<NDFThreeDFormat, NDF_OBJ_THREEDFORMAT, 9 + 92, true> {};
