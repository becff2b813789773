#pragma once

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

// An object that can drop itself from memory once its document has saved it.
class CNDFCachableObject : public CNDFIDObject {
public:
    virtual void OnSwapoutCache() {}

protected:
    // Ends this object's life when the document's sharing tables have saved it.
    void SwapOutWhenSaved();
};
