/*
 * Describes the fixed block of action settings that CNDFFixedBlockObject wraps as an object of its
 * type.
 */
#pragma once

#include "ndf/trunk/src/NdfObj/CNDFFixedBlockObject.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

struct NDFActionSettings {
    uint8_t byValue1;
    uint32_t dwValue2;
    uint8_t byValue3;
    uint32_t dwValue4;
    uint32_t dwPairValue1;
    uint8_t byPairValue1;
    uint32_t dwPairValue2;
    uint8_t byPairValue2;
    uint32_t dwPairValue3;
    uint8_t byPairValue3;
    uint32_t dwValue5;
    uint32_t dwValue6;
    uint8_t byValue7;
    uint32_t dwValue8;
    /* The order given here is the order in the record, so moving a field breaks data already
       stored. Going field by field keeps struct padding out of it. */
    template <class IO>
    void Transfer(IO& io) { io(byValue1, dwValue2, byValue3, dwValue4, dwPairValue1, byPairValue1, dwPairValue2, byPairValue2, dwPairValue3, byPairValue3, dwValue5, dwValue6, byValue7, dwValue8); }
    bool operator==(const NDFActionSettings&) const = default;
};

class CNDFActionSettings : public CNDFFixedBlockObject<NDFActionSettings, NDF_OBJ_ACTIONSETTINGS, 9 + 56, true> {};
