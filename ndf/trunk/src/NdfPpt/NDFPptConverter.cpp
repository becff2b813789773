/*
 * Turns descriptions of presentation pictures and fills into document objects. Pictures become
 * bitmaps filed in the document's importing page, and shapes and fill formats refer to them by id.
 * The Convert functions hand a new, unfiled object to the caller, while the Gen functions return
 * an id, or NDF_NO_OBJECT when there is nothing to file or the document does not take it.
 */
#include "ndf/trunk/src/NdfPpt/NDFPptConverter.h"

#include <cassert>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"

namespace {

constexpr float kPointsToTwips = 20.0f;

// The fraction is dropped and the low 16 bits are kept: 1.99 points give 39, and -1 point gives
// -20, kept as 65516.
uint16_t ToTwips(float points) { return static_cast<uint16_t>(static_cast<int32_t>(points * kPointsToTwips)); }

// Lowest byte first, top byte dropped: 0x00332211 is stored as 0x11, 0x22, 0x33.
void PutColor(uint8_t* at, uint32_t color)
{
    at[0] = static_cast<uint8_t>(color);
    at[1] = static_cast<uint8_t>(color >> 8);
    at[2] = static_cast<uint8_t>(color >> 16);
}

// Files an object the document's importing page takes; an object it does not take is released.
uint32_t FileInImportingPage(CNDFIDObject* object, CNDFDocument* document)
{
    object->SetDocument(document);
    const uint32_t id = document->AddObject(object, NDF_KIND_RESOURCE, true, nullptr);
    // Id 0 means the object was not taken, so it is still ours to delete. Callers must use only
    // the returned id from here on.
    if (id == 0) {
        delete object;
        return NDF_NO_OBJECT;
    }
    return id;
}

}  // namespace

uint8_t ConvertPPTTransparencyToNDFTransparency(float transparency)
{
    assert(transparency <= 1.0f && "transparency <= 1.0");
    // Whole percent with the fraction dropped: 0.5 gives 50 and 0.255 gives 25.
    return static_cast<uint8_t>(static_cast<int32_t>(transparency * 100));
}

uint32_t GenNDFPictureID(const NDFPptPictureSource* source, CNDFDocument* document)
{
    if (!source) return NDF_NO_OBJECT;
    // A source that already names a bitmap is used as it is, and its info and data are ignored.
    if (source->dwPictureID != 0) {
        assert(document->GetImportingPage() && "pImportingPage");
        return source->dwPictureID;
    }
    auto* bitmap = new CNDFBitmap;
    bitmap->SetBitmapInfo(source->info);
    if (source->info.dwCompressed) {
        bitmap->SetNDFBitmapExtraData(source->pData, source->info.dwImageDataLength);
    } else {
        bitmap->SetSourceData(source->pData, source->info.dwImageDataLength);
    }
    // The bitmap gets its document before its data is processed, ahead of the filing step that
    // sets it again.
    bitmap->SetDocument(document);
    bitmap->ProcessSourceData();
    return FileInImportingPage(bitmap, document);
}

CNDFShapePicture* ConvertPptShapePicture(const NDFPptPicture* picture, CNDFDocument* document)
{
    NDFShapePicture block{};
    block.wWidth = picture->source.info.wWidth;
    block.wHeight = picture->source.info.wHeight;
    block.wScaled[0] = ToTwips(picture->fValues[0]);
    // The two middle values change places: points 1, 2, 3, 4 are stored as 20, 60, 40, 80 twips.
    block.wScaled[1] = ToTwips(picture->fValues[2]);
    block.wScaled[2] = ToTwips(picture->fValues[1]);
    block.wScaled[3] = ToTwips(picture->fValues[3]);
    block.byValue4 = static_cast<uint8_t>(picture->dwAttribute);
    block.dwPictureID = GenNDFPictureID(&picture->source, document);
    auto* shape = new CNDFShapePicture;
    shape->SetShapePicture(block);
    return shape;
}

CNDFFillFormat* ConvertPptFillFormat(const NDFPptFillFormat* fill, uint32_t, CNDFDocument* document)
{
    NDFFillFormat block{};
    block.byFillType = static_cast<uint8_t>(fill->nFillType);
    block.fValue = fill->fValue;
    std::vector<NDFGradientStop> stops;
    auto* format = new CNDFFillFormat;
    // The meaning of byB depends on the fill type. Solid uses bytes 0 to 2 for the colour and 3
    // for transparency; pattern uses 0 for the pattern, 1 to 3 for the fore colour and 4 to 6 for
    // the back colour.
    switch (fill->nFillType) {
    case NDF_FILL_SOLID:
        PutColor(block.byB, fill->dwColor);
        block.byB[3] = ConvertPPTTransparencyToNDFTransparency(fill->fTransparency);
        break;
    case NDF_FILL_PATTERN:
        block.byB[0] = static_cast<uint8_t>(fill->wPattern);
        PutColor(block.byB + 1, fill->dwForeColor);
        PutColor(block.byB + 4, fill->dwBackColor);
        break;
    case NDF_FILL_GRADIENT:
        block.byB[0] = static_cast<uint8_t>(fill->wGradient1);
        block.byB[1] = static_cast<uint8_t>(fill->wGradient2);
        block.byB[2] = static_cast<uint8_t>(fill->dwGradient3);
        block.byB[4] = static_cast<uint8_t>(fill->wGradient4);
        block.byB[5] = static_cast<uint8_t>(fill->wGradient5);
        block.fGradient = fill->fGradient;
        block.nStopCount = static_cast<int32_t>(fill->dwStopCount);
        if (fill->pStops) stops.assign(fill->pStops, fill->pStops + fill->dwStopCount);
        block.byB[3] = fill->byGradient6;
        break;
    case NDF_FILL_TEXTURE:
    case NDF_FILL_PICTURE:
        break;
    case NDF_FILL_BACKGROUND:
        break;
    default:
        // An unknown fill type yields no format, which GenNDFFillFormatID reports as
        // NDF_NO_OBJECT.
        delete format;
        return nullptr;
    }
    format->SetFillFormat(block, stops);
    // The bitmap is filed here, before the caller can file the format that refers to it.
    if (fill->nFillType == NDF_FILL_TEXTURE) format->SetPictureID(GenNDFPictureID(&fill->texture, document));
    if (fill->nFillType == NDF_FILL_PICTURE) format->SetPictureID(GenNDFPictureID(&fill->picture, document));
    return format;
}

uint32_t GenNDFFillFormatID(const NDFPptFillFormat* fill, uint32_t reserved, CNDFDocument* document)
{
    assert(fill && "pNDFPptFillFormat");
    CNDFFillFormat* format = ConvertPptFillFormat(fill, reserved, document);
    return format ? FileInImportingPage(format, document) : NDF_NO_OBJECT;
}
