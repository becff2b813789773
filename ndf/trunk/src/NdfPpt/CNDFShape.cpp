/*
 * Implements what shapes share: the link to the owning group, the geometry, and the block of
 * fields that opens a shape record. Subclasses call these serializers first and then handle their
 * own data.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShape.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"

CNDFShape::CNDFShape() { SetObjectType(NDF_OBJ_SHAPE); }

CNDFShape::~CNDFShape()
{
    // The group must forget this shape before its memory goes. The subclass part is already
    // destroyed here, so virtual calls made on the shape during removal reach CNDFShape's
    // versions.
    if (m_pOwnerGroup) m_pOwnerGroup->RemoveShape(this);
    m_pOwnerGroup = nullptr;
}

void CNDFShape::SetPosition(const int32_t* position)
{
    m_nPosition[0] = position[0];
    m_nPosition[1] = position[1];
}

void CNDFShape::SetExtent(const int32_t* extent)
{
    m_struNDFShape.nExtent[0] = extent[0];
    m_struNDFShape.nExtent[1] = extent[1];
}

bool CNDFShape::SerializeToArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeToArchive(archive);
    const NDFShape& s = m_struNDFShape;
    // Flags 0x02 store the reference, flags 0x04 store NDF_NO_OBJECT. The member itself is left
    // unchanged.
    const uint32_t linked = HasLinkedObject() ? s.dwLinkedObjectRef : NDF_NO_OBJECT;
    NDFFieldWriter{archive}(s.byShapeClass, s.byShapeFlags, s.nExtent, s.nAttribute, s.dwFillFormatRef,
                            s.dwSecondFormatRef, linked, s.dwReference4, s.dwReference5, s.dwReference6);
    return true;
}

bool CNDFShape::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFShape& s = m_struNDFShape;
    NDFFieldReader{archive}(s.byShapeClass, s.byShapeFlags, s.nExtent, s.nAttribute, s.dwFillFormatRef,
                            s.dwSecondFormatRef, s.dwLinkedObjectRef, s.dwReference4, s.dwReference5, s.dwReference6);
    return ReadSucceeded(archive);
}
