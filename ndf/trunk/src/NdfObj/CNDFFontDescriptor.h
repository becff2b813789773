/*
 * Stores a font descriptor as one fixed block of small numeric fields, and compares it by content.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFFontDescriptor {
    int16_t nValue1;
    int16_t nValue2;
    int16_t nValue3;
    uint8_t byValue4;
    int16_t nValue5;
    int16_t nValue6;
    int16_t nValue7;
    uint16_t wValue8;
    uint8_t byValue9;
    int16_t nValue10;
    uint32_t dwValue11;
    uint32_t dwValue12;
    int32_t nValues13[5];
    uint8_t byValues14[8];
    /* The argument order is the record layout; a field added to the struct is not stored until it
       is named here. */
    template <class IO>
    void Transfer(IO& io) { io(nValue1, nValue2, nValue3, byValue4, nValue5, nValue6, nValue7, wValue8, byValue9, nValue10, dwValue11, dwValue12, nValues13, byValues14); }
    bool operator==(const NDFFontDescriptor&) const = default;
};

/* The final true makes Compare look at the blocks as well as the base comparison. */
class CNDFFontDescriptor : public CNDFFixedBlockObject<NDFFontDescriptor, NDF_OBJ_FONTDESCRIPTOR, 9 + 56, true> {};
