/*
 * Drives the readers with damaged, oversized and deeply nested input, and expects either a clean
 * refusal or a result that can be written and read again. RichPage builds one page with many
 * object types and serializes it; Read parses a copy on a fresh page and can write the result out
 * once more. Truncation and corruption tests vary that page byte by byte, while the others build
 * small records for a single rule. Several checks gain their full value under the sanitizers,
 * which report leaks and reads outside the data.
 */
#include <gtest/gtest.h>

#include <random>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NDF/CNDFPduNewPage.h"
#include "ndf/trunk/src/NdfCore/NDFObjectReader.h"
#include "ndf/trunk/src/NdfObj/CNDFActionSettings.h"
#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFEffect.h"
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFFont.h"
#include "ndf/trunk/src/NdfObj/CNDFGlyphOutline.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfObj/CNDFRawData.h"
#include "ndf/trunk/src/NdfObj/CNDFRegion.h"
#include "ndf/trunk/src/NdfObj/CNDFRuler.h"
#include "ndf/trunk/src/NdfObj/CNDFSound.h"
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"
#include "ndf/trunk/src/NdfObj/CNDFStrokeLineFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFText.h"
#include "ndf/trunk/src/NdfPpt/CNDFParagraph.h"
#include "ndf/trunk/src/NdfPpt/CNDFPptxPropertyEx.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeMedia.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"
#include "ndf/trunk/src/NdfPpt/CNDFTextBox.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

constexpr size_t kPageHeader = 106;

class NDFRobustnessTest : public ::testing::Test {
protected:
    // Each test gets a new document and its own temporary folder. The log capture is in place
    // before the document exists.
    void SetUp() override
    {
        SetNDFTempPath(m_scratch.Path().c_str());
        m_log = std::make_unique<NDFLogCapture>();  // keeps thousands of lines out of the logger
        m_document = std::make_unique<CNDFDocument>(false);
    }

    // A page holding an object of every kind, variable-length parts included.
    Bytes RichPage()
    {
        CNDFPage page(m_document.get());
        page.GetPageHeader()->SetPageNo(1);
        page.GetPageHeader()->SetPageName({'n', 'a', 'm', 'e'});
        page.GetPageHeader()->GetHeader().PageTransition.pTagTiming = {1, 2};
        auto add = [&](CNDFIDObject* object, uint8_t kind) { page.AddObject(object, kind, false); };

        auto* pen = new CNDFPen;
        pen->SetPen({7, 1, {}, 2}, Bytes(8, 1));
        add(pen, NDF_KIND_RESOURCE);
        auto* brush = new CNDFBrush;
        brush->GetBrush().byKind = 5;
        add(brush, NDF_KIND_RESOURCE);
        auto* bitmap = new CNDFBitmap;
        // The image information must be set before the source data is processed, because
        // processing depends on the format.
        bitmap->SetBitmapInfo({2, 2, 0, NDF_IMAGE_JPEG, 0});
        bitmap->SetSourceData(Bytes(40, 0xD8).data(), 40);
        bitmap->ProcessSourceData();
        add(bitmap, NDF_KIND_RESOURCE);
        auto* text = new CNDFStringObject;
        const NDFWChar units[] = {'h', 'i'};
        text->SetText(1, units, 2);
        add(text, NDF_KIND_RESOURCE);
        auto* font = new CNDFFont;
        font->SetFontData(Bytes(12, 3), 4);
        add(font, NDF_KIND_RESOURCE);
        auto* region = new CNDFRegion;
        region->SetEntries({1, 2, 3, 4});
        add(region, NDF_KIND_RESOURCE);
        auto* outline = new CNDFGlyphOutline;
        outline->SetBuffer(0, Bytes(3, 9));
        add(outline, NDF_KIND_RESOURCE);

        auto* path = new CNDFPath;
        path->SetAttributes(0, 0x20, 0, 1, 2);
        // The points use different encodings: a full first point, a small step of (3, 3), a jump
        // too large for one byte, and a small step of (1, 1) again.
        path->SetControlPoints({{0, 0, 1}, {3, 3, 2}, {400, -400, 3}, {401, -399, 3}});
        add(path, NDF_KIND_DRAWING);
        auto* run = new CNDFText;
        NDFText runBlock{};
        // Without this flag SetText would drop the two deltas and the record would lose its
        // variable part.
        runBlock.byFlags[6] = CNDFText::kDeltaFlag;
        runBlock.dwDeltaCount = 2;
        run->SetText(runBlock, {1, 2});
        add(run, NDF_KIND_DRAWING);
        auto* raw = new CNDFRawData;
        raw->SetData(Bytes(6, 7));
        add(raw, NDF_KIND_DRAWING);
        auto* fill = new CNDFFillFormat;
        fill->SetFillFormat({NDF_FILL_GRADIENT, 0, {}, 0, 1}, {NDFGradientStop{}});
        add(fill, NDF_KIND_DRAWING);
        auto* line = new CNDFStrokeLineFormat;
        line->SetLineFormat({0, 2, 0, 0, 0, {}, 1, 0, 0}, {1, 2, 3, 4, 5, 6});
        add(line, NDF_KIND_DRAWING);
        auto* ruler = new CNDFRuler;
        ruler->SetRuler(0, {{1, 1}}, {{1, 1}});
        add(ruler, NDF_KIND_DRAWING);
        add(new CNDFActionSettings, NDF_KIND_DRAWING);
        auto* sound = new CNDFSound;
        sound->SetMedia(1, 2, Bytes(5, 5));
        add(sound, NDF_KIND_DRAWING);
        auto* paragraph = new CNDFParagraph;
        paragraph->SetParagraph({}, {'a', 'b'}, {NDFTextRun{}});
        add(paragraph, NDF_KIND_DRAWING);
        auto* box = new CNDFTextBox;
        box->SetTextBox({{}, {}, 0, 1}, {0x00100010});
        add(box, NDF_KIND_DRAWING);
        auto* property = new CNDFPptxPropertyEx;
        NDFPptxGradient gradient{};
        gradient.stops = {{1, {1, 2, 3, 4}}};
        property->SetGradientFill(gradient);
        property->SetLine({});
        property->SetLineFill({3, {}, gradient});
        property->SetMarked({});
        add(property, NDF_KIND_DRAWING);

        auto* general = new CNDFShapeGeneral;
        // The pen and the path are nested inside the shape's own record and do not count as
        // objects of the page.
        general->AddDrawingObject(new CNDFPen);
        general->AddDrawingObject(new CNDFPath);
        add(general, NDF_KIND_SHAPE);
        auto* adjusted = new CNDFShapeAutoShape;
        adjusted->SetAutoShape(5, {1, 2});
        add(adjusted, NDF_KIND_SHAPE);
        auto* freeform = new CNDFShapeAutoFreeform;
        freeform->SetPoints({{1, 1}, {2, 2}}, {0, 1});
        add(freeform, NDF_KIND_SHAPE);
        auto* media = new CNDFShapeMedia;
        media->SetMedia(2, 0x00100001);
        add(media, NDF_KIND_SHAPE);
        auto* picture = new CNDFShapePicture;
        add(picture, NDF_KIND_SHAPE);
        auto* group = new CNDFShapeGroup;
        // The group lists shapes that are already on the page. They are added before it, so they
        // have their ids when the group is written.
        group->AddShapeItem(new NDFShapeItem{1, 1, adjusted});
        group->AddShapeItem(new NDFShapeItem{2, 2, picture});
        group->SetMemberCount(2);
        add(group, NDF_KIND_GROUP);
        add(new CNDFEffect, NDF_KIND_DRAWING);

        CNDFMemArchive archive;
        EXPECT_TRUE(page.SerializeToArchive(&archive));
        return ArchiveBytes(archive);
    }

    // Takes its own copy of the bytes, because it appends to them. The object count is set even
    // after a failed read, while the rewritten bytes are set just after a good one.
    bool Read(Bytes bytes, size_t* objects = nullptr, Bytes* written = nullptr)
    {
        CNDFPage page(m_document.get());
        // The length is taken before the padding byte is added, so the reader is not allowed to
        // see that byte.
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        bytes.push_back(0);  // an archive needs a buffer even for no data
        CNDFMemArchive archive(bytes.data(), length, false);
        const bool read = page.SerializeFromArchive(&archive);
        if (objects) *objects = page.GetGDIObjects().size() + page.GetDrawingObjects().size();
        if (written && read) {
            CNDFMemArchive out;
            EXPECT_TRUE(page.SerializeToArchive(&out));
            *written = ArchiveBytes(out);
        }
        return read;
    }

    NDFScratchFolder m_scratch;
    std::unique_ptr<NDFLogCapture> m_log;
    std::unique_ptr<CNDFDocument> m_document;
};

// "offset:value" of every byte that differs, to name the corruption behind a failure.
std::string Corruption(const Bytes& original, const Bytes& corrupt)
{
    std::string text;
    for (size_t i = 0; i < corrupt.size() && i < original.size(); ++i) {
        if (corrupt[i] != original[i]) text += std::to_string(i) + ":" + std::to_string(corrupt[i]) + " ";
    }
    return text;
}

// The page starts with a 16-bit header length, followed at offset 2 by the 32-bit data size, low
// byte first.
void SetDataSize(Bytes* page, uint32_t size)
{
    for (int i = 0; i < 4; ++i) (*page)[2 + i] = static_cast<uint8_t>(size >> (8 * i));
}

}  // namespace

TEST_F(NDFRobustnessTest, TheRichPageReadsBackWhole)
{
    const Bytes page = RichPage();
    size_t objects = 0;
    ASSERT_TRUE(Read(page, &objects));
    // Seven resources, eleven drawing objects, five shapes and one group make 24.
    EXPECT_EQ(objects, 24u) << "every object but the effect";
}

TEST_F(NDFRobustnessTest, EveryTruncationIsAnError)
{
    const Bytes page = RichPage();
    const size_t headerLength = GetU16(page, 0);
    // Each length is tried with the old data size, which no longer matches, and then with a size
    // that fits the cut. The second form gets past the size check, so the object records
    // themselves must show that something is missing, even when the cut falls between two of them.
    for (size_t length = 0; length < page.size(); ++length) {
        Bytes cut(page.begin(), page.begin() + length);
        EXPECT_FALSE(Read(cut)) << "cut at " << length;
        // At or below the header length there is no data size to patch in; the subtraction would
        // give zero or wrap around.
        if (length > headerLength) {
            SetDataSize(&cut, static_cast<uint32_t>(length - headerLength));  // a header that agrees with the cut
            EXPECT_FALSE(Read(cut)) << "consistent cut at " << length;
        }
    }
}

TEST_F(NDFRobustnessTest, CorruptBytesNeverCrashTheReader)
{
    const Bytes page = RichPage();
    // The fixed seed makes each run try the same corruptions, so a failure can be repeated.
    std::mt19937 random(2026);
    // Whatever the reader accepts, the page writes again and reads back the same way; under the
    // sanitizers nothing crashes, leaks or reads outside the data.
    auto check = [&](const Bytes& corrupt) {
        Bytes written;
        size_t objects = 0;
        // A refusal is a valid outcome. An accepted page is compared with its own rewritten form
        // and not with the corrupt input, because the reader may drop or normalize parts of it.
        if (!Read(corrupt, &objects, &written)) return;
        Bytes again;
        size_t objectsAgain = 0;
        EXPECT_TRUE(Read(written, &objectsAgain, &again)) << Corruption(page, corrupt);
        EXPECT_EQ(objectsAgain, objects) << Corruption(page, corrupt);
        // Equal bytes in the second round show that reading and writing have settled: nothing more
        // is lost or changed.
        EXPECT_EQ(again, written) << Corruption(page, corrupt);
    };
    for (size_t at = 0; at < page.size(); ++at) {
        // Zero, all ones and the largest positive signed byte push counts and lengths to their
        // extremes; the random value adds the range between.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x7F}, static_cast<uint8_t>(random())}) {
            Bytes corrupt = page;
            corrupt[at] = value;
            check(corrupt);
        }
    }
    // Eight changes at once reach combinations, such as a wrong count together with a wrong
    // length, that single changes cannot produce.
    for (int round = 0; round < 300; ++round) {
        Bytes corrupt = page;
        for (int flips = 0; flips < 8; ++flips) corrupt[random() % corrupt.size()] = static_cast<uint8_t>(random());
        check(corrupt);
    }
}

TEST_F(NDFRobustnessTest, HostileCountsAreRefusedBeforeAllocating)
{
    Bytes page = RichPage();
    Bytes hugeData = page;
    SetDataSize(&hugeData, 0xFFFFFFF0);
    EXPECT_FALSE(Read(hugeData));

    Bytes hugeTags = page;
    // Sets a 32-bit count in the page header to 0xFFFFFFFF. Allocating by that count before
    // comparing it with the data would fail or exhaust memory.
    for (int i = 0; i < 4; ++i) hugeTags[61 + i] = 0xFF;
    EXPECT_FALSE(Read(hugeTags));

    Bytes badName = page;
    badName[84] = 0xF0;  // name offset (after the two tag timings) beyond the data
    badName[85] = 0xFF;
    EXPECT_FALSE(Read(badName));

    // A wide string that claims 0x7FFFFFFF units and holds none. In 32 bits, twice that count plus
    // the two terminator bytes wraps to exactly 0, so a length check must not compute the size
    // that way.
    Bytes string = {48, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F};
    string[1] = static_cast<uint8_t>(string.size());
    EXPECT_EQ(ReadBackObject(string), nullptr);
    Bytes paragraph(71, 0);
    paragraph[0] = 92;
    paragraph[1] = 71;
    paragraph[9 + 52] = 0xFF;  // text length 0xFF000000 units
    paragraph[9 + 55] = 0xFF;
    EXPECT_EQ(ReadBackObject(paragraph), nullptr);

    // The length field claims 0xFFFFFFFF bytes while three follow. After the refusal the data must
    // still be empty, so no partial content is kept.
    Bytes pdu = {1, 101, 0, 0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    CNDFPduNewPage newPage(0, 0);
    CNDFMemArchive archive(pdu.data(), static_cast<uint32_t>(pdu.size()), false);
    EXPECT_FALSE(newPage.SerializeFromArchive(&archive));
    EXPECT_TRUE(newPage.GetData().empty());
}

TEST_F(NDFRobustnessTest, NestingIsBounded)
{
    // A general shape holding a general shape holding ... one hundred deep.
    Bytes record;
    // Built from the inside out: each round wraps the previous record, adding 52 bytes, so the
    // outermost record ends at 5,200. The first byte after the block says whether a child follows,
    // and is 0 for the innermost shape.
    for (int depth = 0; depth < 100; ++depth) {
        Bytes outer(45, 0);
        outer[0] = 81;
        outer.insert(outer.end(), {static_cast<uint8_t>(depth ? 1 : 0), 0, 0, 0, 0, 0});
        outer.insert(outer.end(), record.begin(), record.end());
        outer.push_back(0);
        const uint32_t size = static_cast<uint32_t>(outer.size());
        // The size includes the nested record and so can be filled in just after the record is
        // complete. It needs more than one byte from the fifth level on.
        for (int i = 0; i < 4; ++i) outer[1 + i] = static_cast<uint8_t>(size >> (8 * i));
        record = outer;
    }
    // The sizes are consistent at each level, so the depth is what the reader has to refuse.
    // Without a limit, recursion would follow the input until the stack ran out.
    EXPECT_EQ(ReadBackObject(record), nullptr);
}

// A page whose shapes nest exactly as deep as the reader allows is read whole; one level more and
// the page is refused.
TEST_F(NDFRobustnessTest, APageNestingAsDeepAsTheLimitIsReadOneDeeperIsRefused)
{
    for (const int depth : {kNDFMaxObjectNesting, kNDFMaxObjectNesting + 1}) {
        SCOPED_TRACE(depth);
        CNDFPage page(m_document.get());
        page.GetPageHeader()->SetPageNo(1);
        auto* outermost = new CNDFShapeGeneral;
        CNDFShapeGeneral* innermost = outermost;
        // The outermost shape already counts as level 1, so depth - 1 more are added.
        for (int level = 1; level < depth; ++level) {
            auto* inner = new CNDFShapeGeneral;
            innermost->AddDrawingObject(inner);
            innermost = inner;
        }
        page.AddObject(outermost, NDF_KIND_DRAWING, false);
        CNDFMemArchive written;
        // Writing succeeds at both depths; the limit applies when reading.
        ASSERT_TRUE(page.SerializeToArchive(&written));
        Bytes bytes = ArchiveBytes(written);

        CNDFPage read(m_document.get());
        CNDFMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        const bool whole = read.SerializeFromArchive(&archive);
        if (depth > kNDFMaxObjectNesting) {
            EXPECT_FALSE(whole);
            continue;
        }
        ASSERT_TRUE(whole);
        ASSERT_EQ(read.GetDrawingObjects().size(), 1u);
        int levels = 0;
        // Follows the first child from shape to shape and stops at the one without children, so
        // the count shows that no level was dropped silently.
        for (auto* shape = dynamic_cast<CNDFShapeGeneral*>(read.GetDrawingObjects().begin()->second); shape;
             shape = shape->GetDrawingObjects().empty()
                         ? nullptr
                         : dynamic_cast<CNDFShapeGeneral*>(shape->GetDrawingObjects().front())) {
            ++levels;
        }
        EXPECT_EQ(levels, depth);
    }
}

TEST_F(NDFRobustnessTest, GroupsTakeOnlyShapesThatBelongToNoGroup)
{
    CNDFPage* page = m_document->NewPage(1);
    auto* shape = new CNDFShapeAutoShape;
    auto* pen = new CNDFPen;
    m_document->AddObject(shape, NDF_KIND_SHAPE, false, nullptr);
    m_document->AddObject(pen, NDF_KIND_DRAWING, false, nullptr);
    CNDFShapeGroup writer;
    writer.SetObjectID(0x00100010);
    writer.SetMemberCount(3);
    auto* penAsShape = new CNDFShapeAutoShape;
    // The record stores ids, so an auto shape with the pen's id makes the group refer to the pen.
    penAsShape->SetObjectID(pen->GetObjectID());
    writer.AddShapeItem(new NDFShapeItem{0, 0, shape});
    writer.AddShapeItem(new NDFShapeItem{0, 0, penAsShape});
    writer.AddShapeItem(new NDFShapeItem{0, 0, shape});
    Bytes record = SerializeObject(writer);
    // The items are dropped before the borrowed shape is deleted, so the writer holds no pointer
    // to it.
    writer.DeleteAllShapeItems();
    delete penAsShape;
    // Adding the shape to the writer made it that group's member. Unless this is undone, the group
    // read below would refuse it as taken.
    shape->SetOwnerGroup(nullptr);

    auto* first = new CNDFShapeGroup;
    // The group finds its members by id on this page, so the page must be set before reading.
    first->SetPage(page);
    CNDFMemArchive archive(record.data(), static_cast<uint32_t>(record.size()), false);
    ASSERT_TRUE(first->SerializeFromArchive(&archive));
    // Of the three entries, the first is taken, the second leads to a pen, and the third names a
    // shape that has just joined.
    EXPECT_EQ(first->GetShapeItemCount(), 1) << "a pen is no shape, and a shape joins one group once";
    m_document->AddObject(first, NDF_KIND_GROUP, false, page);
    EXPECT_TRUE(m_document->FinishPage(1));
}

// Adding an object under an id already in use replaces the earlier one, which the page must free.
// The size check shows the replacement, and a leak checker would show a missing release.
TEST_F(NDFRobustnessTest, ReplacedObjectsOfOneIdAreReleased)
{
    CNDFPage page(m_document.get());
    page.GetPageHeader()->SetPageNo(1);
    for (int i = 0; i < 3; ++i) {
        auto* pen = new CNDFPen;
        pen->SetObjectID(0x00100001);
        page.AddObject(pen, NDF_KIND_DRAWING, false);
    }
    EXPECT_EQ(page.GetDrawingObjects().size(), 1u);
}

TEST_F(NDFRobustnessTest, MalformedMetafilesAreTakenUnchanged)
{
    // Builds a metafile header record of 108 bytes: type 1 at offset 0, its size at 4 and the
    // number of records at 52, low byte first. The arguments must stay below 256.
    auto header = [](uint32_t records, uint32_t size) {
        Bytes emf(108, 0);
        emf[0] = 1;
        emf[4] = static_cast<uint8_t>(size);
        emf[52] = static_cast<uint8_t>(records);
        return emf;
    };
    Bytes valid = header(2, 108);
    valid.insert(valid.end(), {81, 0, 0, 0, 8, 0, 0, 0});  // a bitmap record without bits
    const Bytes cases[] = {
        {},
        {1, 0, 0, 0},
        Bytes(200, 0),                               // no header record
        header(0, 108),                              // no records
        header(5, 108),                              // the count runs past the data
        header(1, 0),                                // a record of size 0
        [&] {
            Bytes big = header(1, 108);
            // 0xA0 in the third size byte is 0xA00000 = 10,485,760, and the low byte adds one.
            big[6] = 0xA0;
            big[4] = 1;                              // 10,485,761 bytes
            return big;
        }(),
        valid,
    };
    for (const Bytes& emf : cases) {
        std::vector<uint8_t> out;
        // A false result means that the metafile was not compressed. That includes the last case,
        // which is well formed but has no image to shrink.
        EXPECT_FALSE(CNDFBitmap::DoEMFCompress(emf.data(), static_cast<uint32_t>(emf.size()), &out, 80));
        CNDFBitmap bitmap;
        bitmap.SetBitmapInfo({1, 1, 0, NDF_IMAGE_EMF, 0});
        bitmap.SetSourceData(emf.data(), static_cast<uint32_t>(emf.size()));
        bitmap.ProcessSourceData();
        // The bitmap falls back to the original bytes and keeps the EMF format when compression
        // gives nothing, so bad input is passed through and not lost.
        EXPECT_EQ(bitmap.GetImageData(), emf);
        EXPECT_EQ(bitmap.GetBitmapInfo().dwImageFormat, NDF_IMAGE_EMF);
    }
}

TEST_F(NDFRobustnessTest, CorruptTemporaryPageFileFailsToLoad)
{
    CNDFPage* page = m_document->NewPage(1);
    m_document->AddObject(new CNDFPen, NDF_KIND_DRAWING, false, nullptr);
    // Finishing the page writes its temporary file, which the test then cuts short by three bytes.
    ASSERT_TRUE(m_document->FinishPage(1));
    Bytes file = ReadFileBytes(page->GetTempFileName());
    ASSERT_GT(file.size(), 3u);
    file.erase(file.end() - 3, file.end());
    WriteFileBytes(page->GetTempFileName(), file);
    // The objects are dropped first, so that loading has to use the damaged file and cannot
    // succeed from memory.
    page->ClearAllObjects();
    EXPECT_FALSE(page->LoadFromTempPageFile());
    // After a failed load the page must not claim to be in memory, or callers would work on an
    // incomplete set of objects.
    EXPECT_FALSE(page->IsInMemory());
}
