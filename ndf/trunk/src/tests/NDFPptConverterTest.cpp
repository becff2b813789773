/*
 * Converts presentation fill and picture structures into document objects and checks how bytes,
 * units and ids are mapped. The conversions need a document with an open page, because a picture's
 * bitmap is filed there and just its id is kept in the fill or shape. The last test follows cached
 * objects through the sharing tables, which decide whether an object may be released. Each test
 * ends by finishing the page that the fixture opened.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfObj/CNDFFont.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"
#include "ndf/trunk/src/NdfPpt/NDFPptConverter.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

class NDFPptConverterTest : public ::testing::Test {
protected:
    // Members are built in this order: the folder, the temporary path pointing to it, the
    // document, then the page. Destruction runs backwards, so the document is gone before the
    // folder is removed.
    NDFScratchFolder m_scratch;
    bool m_tempPathSet = SetNDFTempPath(m_scratch.Path().c_str());
    CNDFDocument m_document{true};
    CNDFPage* m_page = m_document.NewPage(1);
};

}  // namespace

TEST_F(NDFPptConverterTest, FillFormatsByPresentationFillType)
{
    NDFPptFillFormat fill{};
    fill.nFillType = 1;
    fill.dwColor = 0x00332211;
    fill.fTransparency = 0.5f;
    std::unique_ptr<CNDFFillFormat> solid(ConvertPptFillFormat(&fill, 0, &m_document));
    ASSERT_NE(solid, nullptr);
    // Colours are taken from the lowest byte up, so 0x00332211 gives 0x11, 0x22, 0x33. The
    // transparency of 0.5 is stored as 50.
    EXPECT_EQ(Bytes(solid->GetFillFormat().byB, solid->GetFillFormat().byB + 4), (Bytes{0x11, 0x22, 0x33, 50}));

    // Clearing the structure between cases keeps fields of the previous fill type from leaking
    // into the next.
    fill = {};
    fill.nFillType = 2;
    fill.wPattern = 0x0107;
    fill.dwForeColor = 0x00030201;
    fill.dwBackColor = 0x00060504;
    std::unique_ptr<CNDFFillFormat> pattern(ConvertPptFillFormat(&fill, 0, &m_document));
    ASSERT_NE(pattern, nullptr);
    // The pattern 0x0107 is reduced to its low byte, 7; the three bytes of the foreground colour
    // follow, then those of the background.
    EXPECT_EQ(Bytes(pattern->GetFillFormat().byB, pattern->GetFillFormat().byB + 7), (Bytes{7, 1, 2, 3, 4, 5, 6}));

    const NDFGradientStop stops[2] = {NDFGradientStop{1}, NDFGradientStop{2}};
    fill = {};
    fill.nFillType = 3;
    fill.dwStopCount = 2;
    fill.pStops = stops;
    fill.byGradient6 = 9;
    std::unique_ptr<CNDFFillFormat> gradient(ConvertPptFillFormat(&fill, 0, &m_document));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetStops().size(), 2u);
    EXPECT_EQ(gradient->GetFillFormat().byB[3], 9);

    const Bytes jpeg(20, 0xD8);
    fill = {};
    fill.nFillType = 6;
    fill.picture.info = {1, 1, 0, NDF_IMAGE_JPEG, 20};
    fill.picture.pData = jpeg.data();
    std::unique_ptr<CNDFFillFormat> picture(ConvertPptFillFormat(&fill, 0, &m_document));
    ASSERT_NE(picture, nullptr);
    // The id is local, with table index 1 and object index 1. The bitmap belongs to the page and
    // outlives the fill object that refers to it.
    EXPECT_EQ(picture->GetPictureID(), 0x00100001u) << "the picture's bitmap is filed in the page";

    fill = {};
    fill.nFillType = -2;
    // A fill type without a counterpart gives no object, and the id function reports that as
    // 0xFFFFFFFF.
    EXPECT_EQ(ConvertPptFillFormat(&fill, 0, &m_document), nullptr);
    EXPECT_EQ(GenNDFFillFormatID(&fill, 0, &m_document), 0xFFFFFFFFu);
    // The fraction is cut off, not rounded: 99.9 becomes 99.
    EXPECT_EQ(ConvertPPTTransparencyToNDFTransparency(0.999f), 99);
    m_document.FinishPage(1);
}

TEST_F(NDFPptConverterTest, PictureShapeScalesItsValuesAndSharesEqualBitmaps)
{
    const Bytes jpeg(30, 0xAB);
    NDFPptPicture picture{};
    picture.dwAttribute = 0x1234;
    picture.fValues[0] = 1.0f;
    picture.fValues[1] = 2.0f;
    picture.fValues[2] = 3.0f;
    picture.fValues[3] = 4.5f;
    picture.source.info = {64, 48, 0, NDF_IMAGE_JPEG, 30};
    picture.source.pData = jpeg.data();
    std::unique_ptr<CNDFShapePicture> first(ConvertPptShapePicture(&picture, &m_document));
    std::unique_ptr<CNDFShapePicture> second(ConvertPptShapePicture(&picture, &m_document));
    const NDFShapePicture& block = first->GetShapePicture();
    // Values are multiplied by 20, and the middle two trade places: input 2.0 ends in slot 2 as 40
    // and input 3.0 in slot 1 as 60.
    EXPECT_EQ(block.wScaled[0], 20);
    EXPECT_EQ(block.wScaled[1], 60);
    EXPECT_EQ(block.wScaled[2], 40);
    EXPECT_EQ(block.wScaled[3], 90);
    // Just the low byte of the attribute 0x1234 survives.
    EXPECT_EQ(block.byValue4, 0x34);
    EXPECT_EQ(block.wWidth, 64);
    // The second conversion finds the equal bitmap already on the page and reuses its id, so the
    // page still holds one resource.
    EXPECT_EQ(second->GetShapePicture().dwPictureID, block.dwPictureID) << "one bitmap for equal pictures";
    EXPECT_EQ(m_page->GetGDIObjects().size(), 1u);

    picture.source.dwPictureID = 0x00100077;
    // A source that already carries an id gets it back unchanged, and a missing source gives
    // 0xFFFFFFFF.
    EXPECT_EQ(GenNDFPictureID(&picture.source, &m_document), 0x00100077u);
    EXPECT_EQ(GenNDFPictureID(nullptr, &m_document), 0xFFFFFFFFu);
    m_document.FinishPage(1);
}

TEST_F(NDFPptConverterTest, CachedObjectsLeaveOnceTheDocumentHasSavedThem)
{
    auto* table = new CNDFSharingObjectTable;
    int saved = 1;
    // The id has the global flag, table index 0 and object index 1. The address of a local
    // variable serves as a marker here, since the table just has to hand the pointer back.
    table->AddItem(0x80000001, &saved);
    m_document.AddSharingObjectTable(table);
    EXPECT_EQ(m_document.IsSharingObjectSaved(0x80000001), &saved);
    EXPECT_EQ(m_document.IsSharingObjectSaved(0x80100001), nullptr) << "table 1 does not exist";

    auto* kept = new CNDFFont;
    kept->SetObjectID(0x80000002);
    kept->SetDocument(&m_document);
    kept->OnSwapoutCache();  // not saved: stays
    // The font was not in the table, so the swap-out left it alone and the test still has to free
    // it.
    delete kept;

    auto* font = new CNDFFont;
    font->SetObjectID(0x80000001);
    font->SetDocument(&m_document);
    // This call frees the font, so the pointer must not be used or deleted afterwards.
    font->OnSwapoutCache();  // saved: gone (the sanitizer sees the release)
    // The entry's pointer is cleared while the id stays listed, so a lookup gives null although
    // the item count is unchanged.
    EXPECT_EQ(m_document.IsSharingObjectSaved(0x80000001), nullptr);
    EXPECT_EQ(table->GetItemCount(), 1) << "the table keeps the id";

    auto* available = new CNDFSharingObjectTable;
    available->AddItem(0x80100005, nullptr);
    m_document.SetAvailableTable(available);
    // Setting a sharing object takes its id out of the table of available ids, even when the
    // object pointer is null.
    m_document.SetSharingObject(0x80100005, nullptr);
    EXPECT_EQ(available->GetItemCount(), 0);
    m_document.FinishPage(1);
}
