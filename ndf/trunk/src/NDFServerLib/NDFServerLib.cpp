/*
 * Turns a JPEG into a one-page document, with the picture laid over a grey box of equal size, and
 * packs that page into a PDU for the caller. ConvertImage runs the steps in order: title, page
 * content, finishing the page, saving it to its temp file, then serialising it. The document owns
 * the working state throughout and is destroyed before the call returns, so the caller receives a
 * separate buffer.
 */
#include "ndf/trunk/src/NDFServerLib/NDFServerLib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NDF/CNDFPduNewPage.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoBoxedShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"
#include "ndf/trunk/src/NdfPpt/NDFPptConverter.h"
#include "ndf/trunk/src/NdfUtil/CCompressEngine.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFMemory.h"
#include "ndf/trunk/src/Util/NDFTime.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

constexpr const char* kTitlePrefix = "Photo";
constexpr uint16_t kPageNo = 1;
constexpr uint8_t kBackgroundAutoShapeType = 1;
constexpr uint32_t kBackgroundColor = 0xC8C8C8;
// Plain length divided by compressed length must exceed this. 1200 bytes packed to 1000 gives
// exactly 1.2 and is stored plain; packed to 900 it gives 1.33 and is stored compressed.
constexpr double kCompressionWorthIt = 1.2;
constexpr int64_t kTwipsPerInch = 1440;
constexpr int64_t kPixelsPerInch = 96;

struct PictureGeometry {
    int32_t extent[2];   // twips
    uint16_t pixels[2];  // width, height
};

// Converts pixels to twips at 1440 / 96 = 15 per pixel, reading the height as signed. A height of
// 0xFFFFFE20 is -480: the extent keeps the sign and becomes -7200, while the pixel height becomes
// 480.
PictureGeometry GeometryOf(uint32_t width, uint32_t height)
{
    const int32_t signedHeight = static_cast<int32_t>(height);
    // Negating in unsigned arithmetic stays defined even for the most negative height.
    const uint32_t absoluteHeight = signedHeight < 0 ? 0u - height : height;
    // The 64-bit constants widen the product, which could pass the 32-bit range before the
    // division brings it down.
    return {{static_cast<int32_t>(static_cast<int32_t>(width) * kTwipsPerInch / kPixelsPerInch),
             static_cast<int32_t>(signedHeight * kTwipsPerInch / kPixelsPerInch)},
            {static_cast<uint16_t>(width), static_cast<uint16_t>(absoluteHeight)}};
}

void SetTitle(CNDFDocument* document)
{
    char title[64];
    // The low 32 bits of the tick count are printed as signed, so the number in the title can be
    // negative.
    snprintf(title, sizeof title, "%s_%d", kTitlePrefix, static_cast<int32_t>(NDFGetTickCount() & 0xFFFFFFFF));
    CNDFDocumentHeader* header = document->GetDocumentHeader();
    header->SetPageCount(1);
    NDFWChar wide[NDF_MAX_PATH];
    NDFUTF8ToWChar(reinterpret_cast<const uint8_t*>(title), static_cast<uint32_t>(strlen(title)), wide, NDF_MAX_PATH);
    document->SetDocumentName(title);
    // The header wants the length in wide units, so it is counted after the conversion and not
    // taken from the UTF-8 text.
    const uint32_t units = NDFWcsLen(wide);
    header->SetTitleLength(static_cast<uint16_t>(units));
    header->SetTitle(wide, static_cast<int16_t>(units));
}

// Puts a shape at the page's origin with the given extent. Picture and background both pass
// through here with the same extent, so they cover each other exactly.
void PlaceShape(CNDFShape* shape, const int32_t* extent)
{
    const int32_t origin[2] = {0, 0};
    shape->SetShapeFlags(0);
    shape->SetPosition(origin);
    shape->SetExtent(extent);
    shape->SetAttribute(0);
}

// The member count is raised by hand beside the item list. BuildPage reads it to tell whether the
// group is empty, so an item added without it could be lost with the group.
void AddToGroup(CNDFShapeGroup* group, CNDFShape* shape)
{
    group->AddShapeItem(new NDFShapeItem{0, 0, shape});
    group->SetMemberCount(static_cast<uint8_t>(group->GetMemberCount() + 1));
}

// The light-grey box behind the picture.
void AddBackground(CNDFDocument* document, CNDFShapeGroup* group, const int32_t* extent)
{
    auto* background = new CNDFShapeAutoBoxedShape;
    background->SetAutoBoxed({kBackgroundAutoShapeType, 0});
    PlaceShape(background, extent);
    background->SetSecondFormatRef(NDF_NO_OBJECT);
    NDFPptFillFormat solid{};
    solid.nFillType = NDF_FILL_SOLID;
    solid.dwColor = kBackgroundColor;
    background->SetFillFormatRef(GenNDFFillFormatID(&solid, 0, document));
    background->SetDocument(document);
    document->AddObject(background, NDF_KIND_SHAPE, false, nullptr);
    AddToGroup(group, background);
}

void BuildPage(CNDFDocument* document, CNDFPage* page, const uint8_t* jpgData, int32_t jpgSize,
               const PictureGeometry& geometry)
{
    auto* group = new CNDFShapeGroup;
    NDFShapeGroup block{};
    block.dwReferences[0] = block.dwReferences[1] = block.dwReferences[2] = NDF_NO_OBJECT;
    group->SetShapeGroup(block);
    group->SetDocument(document);

    NDFPptPicture description{};
    description.source.info = {geometry.pixels[0], geometry.pixels[1], 0, NDF_IMAGE_JPEG,
                               static_cast<uint32_t>(jpgSize)};
    description.source.pData = jpgData;
    // When the picture cannot be converted no background is added either. The group is then
    // dropped, and the page still gets its frames but has no content.
    if (CNDFShapePicture* picture = ConvertPptShapePicture(&description, document)) {
        picture->SetDocument(document);
        document->AddObject(picture, NDF_KIND_SHAPE, false, nullptr);
        // The background joins the group before the picture, in keeping with its place behind it.
        AddBackground(document, group, geometry.extent);
        PlaceShape(picture, geometry.extent);
        picture->SetFillFormatRef(NDF_NO_OBJECT);
        picture->SetSecondFormatRef(NDF_NO_OBJECT);
        picture->SetLinkedObjectRef(NDF_NO_OBJECT);
        picture->SetReference5(0);
        AddToGroup(group, picture);
    }
    if (group->GetMemberCount() == 0) {
        delete group;
    } else {
        // Only the group is added with the page; the shapes were added without one and are reached
        // through the group.
        document->AddObject(group, NDF_KIND_GROUP, false, page);
    }
    page->SetPageFrame(geometry.extent[0], geometry.extent[1]);
    page->SetPagePixelFrame(geometry.pixels[0], geometry.pixels[1]);
}

// The page PDU of the page for reading: compressed when that shrinks the page enough; null when
// the page cannot be written.
std::unique_ptr<CNDFMemArchive> MakePagePdu(CNDFPage* page, uint32_t documentId)
{
    CNDFPduNewPage pdu(documentId, page->GetPageNo());
    CNDFMemArchive pageBytes;
    if (!page->SerializeToArchive(&pageBytes)) return nullptr;
    const uint32_t pageLength = pageBytes.GetLength();
    CCompressEngine& engine = NDFGetCompressEngine();
    engine.Initialize();
    uint32_t compressedLength = 0;
    // The smart pointer takes over the compressed block. A null block or zero length falls back to
    // the plain bytes, and testing for zero first also protects the division.
    std::unique_ptr<uint8_t[]> compressed(engine.CompressData(pageBytes.GetBuffer(), pageLength, &compressedLength));
    pageBytes.Seek(0, 0);
    if (compressed && compressedLength > 0 &&
        static_cast<double>(pageLength) / compressedLength > kCompressionWorthIt) {
        pdu.SetCompressed(1);
        // The length has to come before the data, since SetData copies as many bytes as the length
        // says.
        pdu.SetDataLength(compressedLength);
        pdu.SetData(compressed.get());
    } else {
        pdu.SetDataLength(pageLength);
        pdu.SetData(pageBytes.GetBuffer());
    }
    auto bytes = std::make_unique<CNDFMemArchive>();
    pdu.SerializeToArchive(bytes.get());
    return bytes;
}

// Common exit once a document exists: removes the temporary path, destroys the document and passes
// the result through.
int32_t Finish(int32_t result, std::unique_ptr<CNDFDocument> document)
{
    RemoveNDFTempPath(1);
    document.reset();
    return result;
}

}  // namespace

int32_t ConvertImage(const uint8_t* jpgData, int32_t jpgSize, uint32_t width, uint32_t height, uint32_t documentId,
                     uint8_t** ppPage, int32_t* pnPageSize, const char* savePath)
{
    // Its lines go to the trace log only: the converter runs inside the app, whose terminal shows
    // the app's own lines.
    NDFTrace("ConvertImage,lpJpgData:%p, nJpgSize:%d", static_cast<const void*>(jpgData), jpgSize);
    ResetPPTempPathCache();
    CreateNDFTempPath(1);
    if (!jpgData || jpgSize < 1) {
        NDFTrace("invalid param: lpJpgData=%p, size:%d", static_cast<const void*>(jpgData), jpgSize);
        return NDF_CONVERT_INVALID_PICTURE;
    }
    // Both pointers are needed for the page to be handed out; with either one null the conversion
    // still runs and can still save a file. Clearing them here means a later failure leaves null
    // and zero.
    const bool wantsOutput = ppPage && pnPageSize;
    if (wantsOutput) {
        *ppPage = nullptr;
        *pnPageSize = 0;
    }

    auto document = std::make_unique<CNDFDocument>(true);
    SetTitle(document.get());
    NDFTrace("ConvertPicture, doc temp path:%s.", document->GetTempDir().c_str());
    CNDFPage* page = document->NewPage(kPageNo);
    const PictureGeometry geometry = GeometryOf(width, height);
    BuildPage(document.get(), page, jpgData, jpgSize, geometry);

    document->GetDocumentHeader()->SetPageCount(page->GetPageNo());
    bool pageWritten = document->FinishPage(kPageNo);
    page->SetInTempFile(true);
    page->SetInMemory(true);
    // The save stands on the left of the && so that it runs even when FinishPage has failed; both
    // must succeed.
    pageWritten = page->SaveToTempPageFile() && pageWritten;
    document->SetWorkingPageForReading(page);
    if (!pageWritten) return Finish(NDF_CONVERT_PAGE_NOT_WRITTEN, std::move(document));

    std::unique_ptr<CNDFMemArchive> pdu = MakePagePdu(document->GetWorkingPageForReading(), documentId);
    if (!pdu) return Finish(NDF_CONVERT_PAGE_NOT_WRITTEN, std::move(document));
    const uint32_t size = pdu->GetLength();
    // Comes from NDFMalloc because FreeNDFBuffer releases it with NDFFree; the two must stay
    // paired.
    auto* buffer = static_cast<uint8_t*>(NDFMalloc(size));
    if (!buffer) {
        NDFTrace("out of memory. allocate %d bytes failed.", static_cast<int>(size));
        return NDF_CONVERT_OUT_OF_MEMORY;  // the temporary path stays, as the document goes
    }
    std::memcpy(buffer, pdu->GetBuffer(), size);

    int32_t result = NDF_CONVERT_OK;
    if (savePath && *savePath) {
        NDFTrace("Saving ndf:\"%s\" size: \"%d\".", savePath, static_cast<int>(size));
        // A failed save also withholds the page: the buffer is freed below and the outputs stay
        // cleared.
        if (!document->FileSaveAs(savePath)) result = NDF_CONVERT_FILE_NOT_SAVED;
    }
    if (wantsOutput && result == NDF_CONVERT_OK) {
        *ppPage = buffer;
        *pnPageSize = static_cast<int32_t>(size);
    } else {
        NDFFree(buffer);
    }
    return Finish(result, std::move(document));
}

// Clears the caller's pointer after freeing, so a second call does nothing, as does a null
// argument.
int32_t FreeNDFBuffer(uint8_t** ppBuffer)
{
    if (ppBuffer && *ppBuffer) {
        NDFFree(*ppBuffer);
        *ppBuffer = nullptr;
    }
    return 0;
}
