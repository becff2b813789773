/*
 * Binds the media base class to the sound object type, adding no state.
 */
#pragma once

#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFMediaObject.h"

// A sound clip.
class CNDFSound : public CNDFMediaObject {
public:
    CNDFSound() : CNDFMediaObject(NDF_OBJ_SOUND, true) {}
};
