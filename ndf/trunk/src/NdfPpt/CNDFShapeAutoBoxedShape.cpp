/*
 * Adds two bytes, the outline type and a second byte, to the common shape record.
 */
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoBoxedShape.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFShapeAutoBoxedShape::CNDFShapeAutoBoxedShape() { SetShapeClass(NDF_SHAPE_AUTO); }

bool CNDFShapeAutoBoxedShape::SerializeToArchive(CNDFArchive* archive)
{
    // Taken before the base class writes, because EndRecord needs the position where the whole
    // record starts, not where the two extra bytes begin.
    const int64_t start = archive->Tell();
    CNDFShape::SerializeToArchive(archive);
    *archive << m_struAutoBoxed.byAutoShapeType << m_struAutoBoxed.bySecondByte;
    EndRecord(archive, start);
    return true;
}

bool CNDFShapeAutoBoxedShape::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFShape::SerializeFromArchive(archive);
    *archive >> m_struAutoBoxed.byAutoShapeType >> m_struAutoBoxed.bySecondByte;
    return ReadSucceeded(archive);
}
