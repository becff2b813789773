/*
 * Stores a shape's base part followed by the picture block, with one Transfer routine serving both
 * directions.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CNDFShapePicture::CNDFShapePicture() { SetShapeClass(NDF_SHAPE_PICTURE); }

CNDFShapePicture::~CNDFShapePicture() { NDFTrace("CNDFShapePicture::~CNDFShapePicture(). ID:%d", GetObjectID()); }

// The argument order is the stored order, so changing it makes existing records unreadable. Fields
// pass one by one, which keeps the struct's padding out of the record.
template <class IO>
void CNDFShapePicture::Transfer(IO& io)
{
    NDFShapePicture& p = m_struNDFShapePicture;
    io(p.byValues, p.wWidth, p.wHeight, p.wScaled, p.byValue4, p.byValue5, p.byValue6, p.dwPictureID);
}

bool CNDFShapePicture::SerializeToArchive(CNDFArchive* archive)
{
    // Taken before the base part, so EndRecord receives the start of the whole record.
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    NDFFieldWriter writer(archive);
    Transfer(writer);
    EndRecord(archive, start);
    return true;
}

bool CNDFShapePicture::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    NDFFieldReader reader(archive);
    Transfer(reader);
    return ReadSucceeded(archive);
}
