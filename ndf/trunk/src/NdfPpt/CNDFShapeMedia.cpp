/*
 * Stores a shape's base part followed by a media kind and, for kinds 2 to 4 only, the id of the
 * media object.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeMedia.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFShapeMedia::CNDFShapeMedia() { SetShapeClass(NDF_SHAPE_MEDIA); }

void CNDFShapeMedia::SetMedia(uint8_t kind, uint32_t mediaObjectRef)
{
    m_byMediaKind = kind;
    m_dwMediaObjectRef = mediaObjectRef;
}

bool CNDFShapeMedia::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    *archive << m_byMediaKind;
    if (HasReference()) *archive << m_dwMediaObjectRef;
    EndRecord(archive, start);
    return true;
}

bool CNDFShapeMedia::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    *archive >> m_byMediaKind;
    // The kind just read decides this: kind 3 is followed by a reference, kind 1 is not and leaves
    // the member as it was.
    if (HasReference()) *archive >> m_dwMediaObjectRef;
    return ReadSucceeded(archive);
}
