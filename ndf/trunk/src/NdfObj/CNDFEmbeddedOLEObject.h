#pragma once

#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFMediaObject.h"

// An embedded object; it stores no value.
class CNDFEmbeddedOLEObject : public CNDFMediaObject {
public:
    CNDFEmbeddedOLEObject() : CNDFMediaObject(NDF_OBJ_EMBEDDEDOLEOBJECT, false) {}
};
