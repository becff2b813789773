/*
 * Deletes an object once its document reports it saved, clearing the document's entry first;
 * callers must not use it afterwards.
 */
#include "ndf/trunk/src/NdfCore/CNDFCachableObject.h"

#include <cassert>

#include "ndf/trunk/src/NDF/CNDFDocument.h"

void CNDFCachableObject::SwapOutWhenSaved()
{
    CNDFDocument* pDoc = GetDocument();
    assert(pDoc && "pDoc");
    const uint32_t id = GetObjectID();
    if (!pDoc->IsSharingObjectSaved(id)) return;
    pDoc->SetSharingObject(id, nullptr);
    delete this;
}
