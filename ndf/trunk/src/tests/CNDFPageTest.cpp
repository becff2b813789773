/*
 * Checks that a page survives being written and read back: pages are built in memory, serialized,
 * compared with expected bytes at fixed offsets, and parsed again by a fresh page of the same
 * document. The shared fixture supplies that document and keeps the outcome of the latest read in
 * m_readOk, which a test consults after ReadPage. Some tests edit the written bytes before reading
 * them, to imitate other producers. The last ones work through the document, where NewPage,
 * AddObject and FinishPage run in that order to produce the page's temporary file.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFEffect.h"
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Members are built from top to bottom and destroyed in reverse, so the document goes away while
// its scratch folder and the virtual clock still exist.
class CNDFPageTest : public ::testing::Test {
protected:
    // A page read back from the bytes a page wrote, as the document reads pages.
    std::unique_ptr<CNDFPage> ReadPage(Bytes bytes)
    {
        auto page = std::make_unique<CNDFPage>(&m_document);
        CNDFMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        // The result goes into a member because the page itself is the return value. Each call
        // overwrites it, so check it before reading another page.
        m_readOk = page->SerializeFromArchive(&archive);
        return page;
    }

    static Bytes Write(CNDFPage& page)
    {
        CNDFMemArchive archive;
        // A failed write is recorded without stopping the test, and the bytes returned are then
        // whatever reached the archive.
        EXPECT_TRUE(page.SerializeToArchive(&archive));
        return ArchiveBytes(archive);
    }

    NDFVirtualClock m_clock;
    NDFScratchFolder m_scratch;
    // A member only so that its initializer runs between those of the scratch folder and the
    // document; moving it below m_document would set the path too late.
    bool m_tempPathSet = SetNDFTempPath(m_scratch.Path().c_str());  // before the document makes its folder
    CNDFDocument m_document{false};
    bool m_readOk = false;
};

// Returns a bare pointer that the tests hand straight to AddObject and never delete. Two calls
// with the same kind give separate but equal objects, which is what the duplicate check needs.
CNDFBrush* Brush(uint8_t kind)
{
    auto* brush = new CNDFBrush;
    brush->GetBrush().byKind = kind;
    return brush;
}

}  // namespace

TEST_F(CNDFPageTest, EmptyPageIsItsHeader)
{
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageNo(1);
    const Bytes bytes = Write(page);
    ASSERT_EQ(bytes.size(), 106u);
    // The first 16 bits hold the header's length and the 32 bits after them the total length of
    // the object records, zero here.
    EXPECT_EQ(GetU16(bytes, 0), 106u);
    EXPECT_EQ(GetU32(bytes, 2), 0u);
    // 8.5 inches at 1440 units to the inch make 12240.
    EXPECT_EQ(GetU32(bytes, 16), 12240u) << "letter-sized page frame";
    auto read = ReadPage(bytes);
    EXPECT_TRUE(m_readOk);
    EXPECT_TRUE(read->GetGDIObjects().empty());
    EXPECT_TRUE(read->GetDrawingObjects().empty());
}

TEST_F(CNDFPageTest, PageNameIsFoundThroughItsOffset)
{
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageName({'P', '1'});
    const Bytes bytes = Write(page);
    // Two units of two bytes follow the 106 fixed bytes, giving 110. The field at 74 counts units,
    // not bytes, and the one at 76 is the offset from the start of the page.
    EXPECT_EQ(GetU16(bytes, 0), 110u);
    EXPECT_EQ(GetU16(bytes, 74), 2u);
    EXPECT_EQ(GetU16(bytes, 76), 106u);
    auto read = ReadPage(bytes);
    EXPECT_TRUE(m_readOk);
    EXPECT_EQ(read->GetPageHeader()->GetPageName(), (std::vector<NDFWChar>{'P', '1'}));
}

// The header's offsets say where its texts stand; another producer may put them in another order
// or leave room before them, and the page still shows its own name and description.
TEST_F(CNDFPageTest, PageTextsAreReadWhereTheirOffsetsPointWhateverTheirPlace)
{
    const std::vector<NDFWChar> name{'B', 'u', 'd', 'g', 'e', 't'};
    const std::vector<NDFWChar> description{'Q', '3'};
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageName(name);
    page.GetPageHeader()->SetPageDescription(description);
    const Bytes written = Write(page);
    constexpr size_t kFixed = 106, kNameOffsetAt = 76, kDescriptionOffsetAt = 80;
    ASSERT_EQ(GetU16(written, kNameOffsetAt), kFixed);
    // Six name units take 12 bytes, so the writer puts the description at 118.
    ASSERT_EQ(GetU16(written, kDescriptionOffsetAt), kFixed + 2 * name.size());
    const Bytes nameBytes(written.begin() + kFixed, written.begin() + kFixed + 2 * name.size());
    // Running to the end is right only because this page has no object records after its header.
    const Bytes descriptionBytes(written.begin() + kFixed + 2 * name.size(), written.end());

    struct Layout {
        const char* what;
        Bytes before;  // what stands between the fixed fields and the first text
        bool descriptionFirst;
    };
    for (const Layout& layout : {Layout{"the description before the name", {}, true},
                                 Layout{"room left after the fixed fields", Bytes(8, 0xEE), false}}) {
        SCOPED_TRACE(layout.what);
        Bytes bytes(written.begin(), written.begin() + kFixed);
        bytes.insert(bytes.end(), layout.before.begin(), layout.before.end());
        // Stores the current end of the buffer as the text's offset, low byte first, and only then
        // appends the text. The order of the calls therefore decides the layout: description first
        // gives 106 and 110, while eight spare bytes give the name 114 and the description 126.
        const auto place = [&](size_t offsetAt, const Bytes& text) {
            bytes[offsetAt] = static_cast<uint8_t>(bytes.size());
            bytes[offsetAt + 1] = static_cast<uint8_t>(bytes.size() >> 8);
            bytes.insert(bytes.end(), text.begin(), text.end());
        };
        if (layout.descriptionFirst) place(kDescriptionOffsetAt, descriptionBytes);
        place(kNameOffsetAt, nameBytes);
        if (!layout.descriptionFirst) place(kDescriptionOffsetAt, descriptionBytes);
        // The header length has to cover the spare bytes too: it stays 122 for the swapped texts
        // and becomes 130 with the room added.
        bytes[0] = static_cast<uint8_t>(bytes.size());
        bytes[1] = static_cast<uint8_t>(bytes.size() >> 8);

        auto read = ReadPage(bytes);
        EXPECT_TRUE(m_readOk);
        EXPECT_EQ(read->GetPageHeader()->GetPageName(), name);
        EXPECT_EQ(read->GetPageHeader()->GetPageDescription(), description);
    }
}

// The length field can hold 65,535, but every part has an even size, so 65,534 is the largest
// header that fits. A name of 32,714 units reaches it: 106 + 65,428. One more unit makes 65,536,
// which would wrap to 0 in 16 bits. The mixed case adds up as 106 + 64,000 + 1,400 + 28.
TEST_F(CNDFPageTest, HeadersBeyondTheirSixteenBitLengthAreRefusedUnwritten)
{
    // An empty header takes 106 bytes; each tag timing adds 4, each text unit 2.
    struct Case {
        const char* what;
        size_t tags;
        size_t name;
        size_t description;
        bool fits;
    };
    const Case cases[] = {
        {"20,000 tag timings and a short name", 20000, 2, 0, false},
        {"a name of 40,000 units", 0, 40000, 0, false},
        {"a description of 40,000 units", 0, 0, 40000, false},
        {"a name that ends the header at 65,534 bytes", 0, 32714, 0, true},
        {"a name that ends it at 65,536 bytes", 0, 32715, 0, false},
        {"a description that ends the header at 65,534 bytes", 16000, 700, 14, true},
        {"a description one unit longer", 16000, 700, 15, false},
    };
    for (const Case& c : cases) {
        CNDFPage page(&m_document);
        CNDFPageHeader* header = page.GetPageHeader();
        header->GetHeader().PageTransition.pTagTiming.assign(c.tags, 0x01020304);
        header->SetPageName(std::vector<NDFWChar>(c.name, 'n'));
        header->SetPageDescription(std::vector<NDFWChar>(c.description, 'd'));
        CNDFMemArchive archive;
        // A byte already in the archive shows that a refusal leaves earlier content alone. It also
        // puts the page at position 1, so the texts are found again below only if their offsets
        // count from the page and not from the archive.
        archive << static_cast<uint8_t>(0xAB);
        EXPECT_EQ(page.SerializeToArchive(&archive), c.fits) << c.what;
        if (!c.fits) {
            EXPECT_EQ(archive.GetLength(), 1u) << c.what << ": nothing is written";
            continue;
        }
        const Bytes written = ArchiveBytes(archive);
        auto read = ReadPage(Bytes(written.begin() + 1, written.end()));
        EXPECT_TRUE(m_readOk) << c.what;
        const CNDFPageHeader* back = read->GetPageHeader();
        EXPECT_EQ(back->GetPageName(), header->GetPageName()) << c.what;
        EXPECT_EQ(back->GetPageDescription(), header->GetPageDescription()) << c.what;
        EXPECT_EQ(read->GetPageHeader()->GetHeader().PageTransition.pTagTiming.size(), c.tags) << c.what;
    }
}

// An id carries the page number from bit 20 upwards and a running number below it, so 0x00100002
// is the second object of page 1.
TEST_F(CNDFPageTest, EqualResourcesAreKeptOnce)
{
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageNo(1);
    EXPECT_EQ(page.AddObject(Brush(4), NDF_KIND_RESOURCE, false), 0x00100001u);
    EXPECT_EQ(page.AddObject(Brush(4), NDF_KIND_RESOURCE, false), 0x00100001u);
    // The running number is 2, not 3: the duplicate brush used none up.
    EXPECT_EQ(page.AddObject(Brush(3), NDF_KIND_RESOURCE, false), 0x00100002u);
    EXPECT_EQ(page.GetGDIObjects().size(), 2u);

    auto* identified = new CNDFPen;
    identified->SetObjectID(0x00100040);
    // An object that brings its own id is stored under it, and the 0 returned here is not a
    // failure.
    EXPECT_EQ(page.AddObject(identified, NDF_KIND_DRAWING, false), 0u);
    EXPECT_EQ(page.GetObjectByID(0x00100040), identified);
}

TEST_F(CNDFPageTest, ObjectLookups)
{
    NDFLogCapture log;
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageNo(1);
    page.AddObject(Brush(4), NDF_KIND_RESOURCE, false);
    EXPECT_EQ(page.GetObjectByID(0), nullptr);
    // The upper bits name page 2, so the lookup fails with a log line instead of searching this
    // page's objects.
    EXPECT_EQ(page.GetObjectByID(0x00200001), nullptr);
    EXPECT_TRUE(log.Contains("NDF CNDFPage::GetObjectByID.usTableIndex:2 not equal Pageno:1."));
    EXPECT_NE(page.GetObjectByID(0x00100001), nullptr);
    EXPECT_EQ(page.GetObjectByID(0x00100099), nullptr);
}

// The three objects take the running numbers 1 to 3. On reading, the type of a record decides
// where it goes, not the kind it was added with: the fill format was added as a resource yet comes
// back among the drawing objects.
TEST_F(CNDFPageTest, ReadingFilesByTypeDropsEffectsAndContinuesIds)
{
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageNo(1);
    auto* fill = new CNDFFillFormat;
    fill->SetFillFormat({NDF_FILL_SOLID, 0, {1, 2, 3, 0}, 0, 0}, {});
    page.AddObject(fill, NDF_KIND_RESOURCE, false);
    page.AddObject(new CNDFEffect, NDF_KIND_DRAWING, false);
    page.AddObject(Brush(4), NDF_KIND_RESOURCE, false);
    auto read = ReadPage(Write(page));
    ASSERT_TRUE(m_readOk);
    EXPECT_EQ(read->GetGDIObjects().size(), 1u);
    ASSERT_EQ(read->GetDrawingObjects().size(), 1u) << "the effect is read and dropped";
    EXPECT_EQ(read->GetDrawingObjects().begin()->first, 0x00100001u) << "a fill format is not a GDI object";
    // New objects of a page read back must not take the ids it holds.
    EXPECT_EQ(read->AddObject(new CNDFPen, NDF_KIND_DRAWING, false), 0x00100004u);
}

TEST_F(CNDFPageTest, RecordsLongerThanTheirObjectAreSkippedByTheirSize)
{
    CNDFPage page(&m_document);
    page.GetPageHeader()->SetPageNo(1);
    page.AddObject(Brush(4), NDF_KIND_RESOURCE, false);
    page.AddObject(Brush(3), NDF_KIND_RESOURCE, false);
    Bytes bytes = Write(page);
    const size_t first = 106;
    // The size stands one byte into the record and counts the whole record, so first + size is
    // where the second brush begins.
    const uint32_t size = GetU32(bytes, first + 1);
    bytes.insert(bytes.begin() + first + size, {0xEE, 0xEE, 0xEE});  // newer fields
    // Both the record's size and the page's total of record bytes must grow by three. Only their
    // low bytes are edited, which holds as long as neither sum passes 255.
    bytes[first + 1] = static_cast<uint8_t>(size + 3);
    bytes[2] = static_cast<uint8_t>(bytes[2] + 3);
    auto read = ReadPage(bytes);
    EXPECT_TRUE(m_readOk);
    // A reader that went on from the end of the fields it knows would take 0xEE for the start of
    // the second brush.
    EXPECT_EQ(read->GetGDIObjects().size(), 2u);
}

TEST_F(CNDFPageTest, TemporaryFileNameAndMissingFile)
{
    CNDFPage* page = m_document.NewPage(1);
    // The name contains the virtual clock's tick, 305419896, and ends with the page number, so it
    // is the same on every run.
    EXPECT_EQ(page->GetTempFileName(), m_document.GetTempDir() + "0d_0000000305419896d_1.page");

    NDFLogCapture log;
    // The page has not been finished yet, so there is no file to open. The virtual clock records
    // the pause requested.
    EXPECT_FALSE(page->LoadFromTempPageFile());
    EXPECT_EQ(log.Count("CNDFPage::LoadFromTempPageFile(). Open temp File Error!"), 1);
    EXPECT_EQ(NDFVirtualClock::s_sleeps, (std::vector<uint32_t>{1000})) << "one pause of a second, in milliseconds";
    m_document.FinishPage(1);
}

TEST_F(CNDFPageTest, TemporaryFileHoldsTheRecordAndLoadsBack)
{
    CNDFPage* page = m_document.NewPage(1);
    m_document.AddObject(Brush(4), NDF_KIND_RESOURCE, false, nullptr);
    ASSERT_TRUE(m_document.FinishPage(1));
    const Bytes file = ReadFileBytes(page->GetTempFileName());
    // Nine bytes stand before the 106-byte page header, and the brush record must add more. The
    // length at offset 1 covers the entire file, those nine bytes included.
    ASSERT_GT(file.size(), 9u + 106u);
    EXPECT_EQ(file[0], 4);
    EXPECT_EQ(GetU32(file, 1), file.size());
    EXPECT_EQ(GetU32(file, 5), 1u);
    // Emptied first, so that the brush counted below can only have come from the file.
    page->ClearAllObjects();
    EXPECT_TRUE(page->LoadFromTempPageFile());
    EXPECT_EQ(page->GetGDIObjects().size(), 1u);
}

TEST_F(CNDFPageTest, TemporaryFileKeepsTheLastPageThatCouldBeWritten)
{
    CNDFPage* page = m_document.NewPage(1);
    m_document.AddObject(Brush(4), NDF_KIND_RESOURCE, false, nullptr);
    ASSERT_TRUE(m_document.FinishPage(1));
    const Bytes good = ReadFileBytes(page->GetTempFileName());

    // 80,000 bytes of name exceed the 16-bit header length, so the page can no longer be
    // serialized.
    page->GetPageHeader()->SetPageName(std::vector<NDFWChar>(40000, 'n'));
    // Marked as changed again so that the check after the failed save means something: the mark
    // may be cleared only by a save that worked.
    page->SetUnsaved(true);
    EXPECT_FALSE(page->SaveToTempPageFile());
    EXPECT_EQ(ReadFileBytes(page->GetTempFileName()), good);
    EXPECT_TRUE(page->IsUnsaved());
    const std::string saved = m_scratch.File("stale.NDF");
    EXPECT_FALSE(m_document.FileSaveAs(saved.c_str())) << "the older page file does not pass for the page";
    EXPECT_FALSE(NDFIsFile(saved.c_str()));
}
