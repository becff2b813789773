/*
 * Turns the type keys of a stored record into a new object of the matching class. ReadObject peeks
 * at the keys, rewinds the archive to the record's first byte and passes them to CreateObject,
 * which sends shapes to CreateShape and other types to CreatePlainObject. The object comes back
 * unread, so its own SerializeFromArchive can then consume the record from the header on. The
 * caller owns what is returned and must expect null for unknown keys.
 */
#include "ndf/trunk/src/NdfCore/NDFObjectFactory.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFActionSettings.h"
#include "ndf/trunk/src/NdfObj/CNDFAnimationSettings.h"
#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"
#include "ndf/trunk/src/NdfObj/CNDFBitmapBlt.h"
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFClip.h"
#include "ndf/trunk/src/NdfObj/CNDFDrawingGlyph.h"
#include "ndf/trunk/src/NdfObj/CNDFEffect.h"
#include "ndf/trunk/src/NdfObj/CNDFEmbeddedOLEObject.h"
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFFont.h"
#include "ndf/trunk/src/NdfObj/CNDFFontDescriptor.h"
#include "ndf/trunk/src/NdfObj/CNDFGlyphOutline.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFPattern.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfObj/CNDFRawData.h"
#include "ndf/trunk/src/NdfObj/CNDFRegion.h"
#include "ndf/trunk/src/NdfObj/CNDFRegionDraw.h"
#include "ndf/trunk/src/NdfObj/CNDFRuler.h"
#include "ndf/trunk/src/NdfObj/CNDFShadowFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFSound.h"
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"
#include "ndf/trunk/src/NdfObj/CNDFStrokeLineFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFText.h"
#include "ndf/trunk/src/NdfObj/CNDFThreeDFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFVideo.h"
#include "ndf/trunk/src/NdfPpt/CNDFParagraph.h"
#include "ndf/trunk/src/NdfPpt/CNDFPptxPropertyEx.h"
#include "ndf/trunk/src/NdfPpt/CNDFShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoBoxedShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoPolyline.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeMedia.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"
#include "ndf/trunk/src/NdfPpt/CNDFTextBox.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

// The two extra bytes matter for NDF_SHAPE_AUTO alone. Freeform (202) and polyline (201) are
// tested first, so they win even when the second byte is 0; otherwise a zero second byte selects
// the boxed shape. Bytes 5 and 0 give a CNDFShapeAutoBoxedShape, 5 and 1 a CNDFShapeAutoShape.
CNDFIDObject* CreateShape(uint8_t shapeClass, uint8_t firstAutoShapeByte, uint8_t secondAutoShapeByte)
{
    switch (shapeClass) {
    case NDF_SHAPE_GENERAL:
        return new CNDFShapeGeneral;
    case NDF_SHAPE_AUTO:
        if (firstAutoShapeByte == NDF_AUTOSHAPE_FREEFORM) return new CNDFShapeAutoFreeform;
        if (firstAutoShapeByte == NDF_AUTOSHAPE_POLYLINE) return new CNDFShapeAutoPolyline;
        if (secondAutoShapeByte == 0) return new CNDFShapeAutoBoxedShape;
        return new CNDFShapeAutoShape;
    case NDF_SHAPE_PICTURE:
        return new CNDFShapePicture;
    case NDF_SHAPE_MEDIA:
        return new CNDFShapeMedia;
    default:
        NDFTrace("CreateObject(). Unknow ShapeType!");
        return nullptr;
    }
}

// A new object type needs its case here as well as its enumerator, or records of that type are
// traced and come back as null. NDF_OBJ_SHAPE has no case because CreateObject handles it before
// this call.
CNDFIDObject* CreatePlainObject(uint8_t objectType)
{
    switch (objectType) {
    case NDF_OBJ_PATH: return new CNDFPath;
    case NDF_OBJ_PATTERN: return new CNDFPattern;
    case NDF_OBJ_BITMAPBLT: return new CNDFBitmapBlt;
    case NDF_OBJ_REGIONDRAW: return new CNDFRegionDraw;
    case NDF_OBJ_TEXT: return new CNDFText;
    case NDF_OBJ_CLIP: return new CNDFClip;
    case NDF_OBJ_DRAWINGGLYPH: return new CNDFDrawingGlyph;
    case NDF_OBJ_RAWDATA: return new CNDFRawData;
    case NDF_OBJ_PEN: return new CNDFPen;
    case NDF_OBJ_BRUSH: return new CNDFBrush;
    case NDF_OBJ_BITMAP: return new CNDFBitmap;
    case NDF_OBJ_REGION: return new CNDFRegion;
    case NDF_OBJ_FONTDESCRIPTOR: return new CNDFFontDescriptor;
    case NDF_OBJ_FONT: return new CNDFFont;
    case NDF_OBJ_GLYPHOUTLINE: return new CNDFGlyphOutline;
    case NDF_OBJ_STRING: return new CNDFStringObject;
    case NDF_OBJ_SHAPEGROUP: return new CNDFShapeGroup;
    case NDF_OBJ_FILLFORMAT: return new CNDFFillFormat;
    case NDF_OBJ_STROKELINEFORMAT: return new CNDFStrokeLineFormat;
    case NDF_OBJ_ACTIONSETTINGS: return new CNDFActionSettings;
    case NDF_OBJ_ANIMATIONSETTINGS: return new CNDFAnimationSettings;
    case NDF_OBJ_SHADOWFORMAT: return new CNDFShadowFormat;
    case NDF_OBJ_THREEDFORMAT: return new CNDFThreeDFormat;
    case NDF_OBJ_SOUND: return new CNDFSound;
    case NDF_OBJ_VIDEO: return new CNDFVideo;
    case NDF_OBJ_TEXTBOX: return new CNDFTextBox;
    case NDF_OBJ_RULER: return new CNDFRuler;
    case NDF_OBJ_PARAGRAPH: return new CNDFParagraph;
    case NDF_OBJ_EFFECT: return new CNDFEffect;
    case NDF_OBJ_PPTXPROPERTYEX: return new CNDFPptxPropertyEx;
    case NDF_OBJ_EMBEDDEDOLEOBJECT: return new CNDFEmbeddedOLEObject;
    default:
        NDFTrace("Unknow ObjectType = %x", objectType);
        return nullptr;
    }
}

}  // namespace

CNDFIDObject* CreateObject(uint8_t objectType, uint8_t shapeClass, uint8_t firstAutoShapeByte,
                           uint8_t secondAutoShapeByte)
{
    if (objectType == NDF_OBJ_SHAPE) return CreateShape(shapeClass, firstAutoShapeByte, secondAutoShapeByte);
    return CreatePlainObject(objectType);
}

CNDFIDObject* ReadObject(CNDFArchive* archive, uint32_t* size)
{
    // These defaults stand for keys that were not read: 255 matches no object type, shape class or
    // special auto shape.
    uint8_t type = 255;
    uint8_t shapeClass = 255;
    uint8_t firstByte = 255;
    uint8_t secondByte = 0;
    const int64_t start = archive->Tell();
    // Tested before the header is read, so a short archive gives null with *size untouched.
    if (!archive->CanRead(CNDFIDObject::kHeaderSize)) return nullptr;

    uint32_t objectSize = 0;
    uint32_t objectID = 0;
    *archive >> type >> objectSize >> objectID;
    *size = objectSize;
    if (type == NDF_OBJ_SHAPE) {
        *archive >> shapeClass;
        if (shapeClass == NDF_SHAPE_AUTO) {
            // The two auto-shape bytes lie shapePart bytes from the record's start, a distance
            // that a temporary CNDFShape reports as its serialized size. The archive goes back to
            // the start before CanRead, so that the check spans the shape part plus those two
            // bytes.
            const uint32_t shapePart = CNDFShape().GetSerializeSize();
            archive->Seek(0, start);
            if (!archive->CanRead(shapePart + 2)) return nullptr;
            archive->Seek(0, start + shapePart);
            *archive >> firstByte >> secondByte;
        }
    }
    // The object reads the header and keys again itself, so the archive has to stand at the first
    // byte once more.
    archive->Seek(0, start);
    if (archive->HasReadError()) return nullptr;
    return CreateObject(type, shapeClass, firstByte, secondByte);
}

// Uses the type as a bit number in a mask with bits 32 to 39 and 48 set: type 37 hits a set bit
// and gives true, while 5 gives false. The bound of 48 comes first because shifting a 64-bit value
// by 64 or more, as type 80 would, is undefined.
bool IsGDIObject(CNDFIDObject* pObject)
{
    assert(pObject != nullptr && "pObject != NULL");
    const uint8_t type = pObject->GetObjectType();
    return type <= 48 && ((0x100FF00000000ULL >> type) & 1) != 0;
}
