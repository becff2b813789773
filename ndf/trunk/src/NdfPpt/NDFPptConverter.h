#pragma once

#include <cstdint>

#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"

class CNDFDocument;
class CNDFShapePicture;

// Descriptions of a presentation's pictures and fills, as the converters read them.
struct NDFPptPictureSource {
    uint32_t dwPictureID;  // 0: make a new bitmap
    NDFBitmapInfo info;
    const uint8_t* pData;
};

struct NDFPptPicture {
    uint32_t dwAttribute;  // its low byte is kept
    float fValues[4];      // points
    NDFPptPictureSource source;
};

struct NDFPptFillFormat {
    int16_t nFillType;
    float fValue;
    // solid
    uint32_t dwColor;
    float fTransparency;  // 0.0 to 1.0
    // patterned
    uint16_t wPattern;
    uint32_t dwForeColor;
    uint32_t dwBackColor;
    // gradient
    uint16_t wGradient1;
    uint16_t wGradient2;
    uint32_t dwGradient3;
    uint16_t wGradient4;
    uint16_t wGradient5;
    float fGradient;
    uint32_t dwStopCount;
    const NDFGradientStop* pStops;
    uint8_t byGradient6;
    // textured and picture
    NDFPptPictureSource texture;
    NDFPptPictureSource picture;
};

// A new picture shape in no page; its bitmap is filed in the document's importing page.
CNDFShapePicture* ConvertPptShapePicture(const NDFPptPicture* picture, CNDFDocument* document);
// The id of the bitmap for the source (made and filed when the source names none), or
// NDF_NO_OBJECT.
uint32_t GenNDFPictureID(const NDFPptPictureSource* source, CNDFDocument* document);
CNDFFillFormat* ConvertPptFillFormat(const NDFPptFillFormat* fill, uint32_t reserved, CNDFDocument* document);
uint32_t GenNDFFillFormatID(const NDFPptFillFormat* fill, uint32_t reserved, CNDFDocument* document);
uint8_t ConvertPPTTransparencyToNDFTransparency(float transparency);
