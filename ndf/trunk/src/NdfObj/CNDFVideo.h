/*
 * Binds the media base class to the video object type, adding no state.
 */
#pragma once

#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFMediaObject.h"

// A video clip.
class CNDFVideo : public CNDFMediaObject {
public:
    CNDFVideo() : CNDFMediaObject(NDF_OBJ_VIDEO, true) {}
};
