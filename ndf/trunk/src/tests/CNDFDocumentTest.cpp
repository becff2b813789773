/*
 * Tests a document through its life: building pages, moving them between memory and temporary
 * files, sharing objects, and saving. Each test points the process-wide temporary path at its own
 * scratch folder. Pages are built with NewPage, AddObject and FinishPage, then left and revisited
 * through the working page for reading. Failures are provoked by deleting folders or page files,
 * and the tests then check that no objects are lost and no partial document remains.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "ndf/trunk/src/NDF/CNDFCmdBase.h"
#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Records the command and page number of each update in order, copying the values rather than
// keeping the command pointer.
class RecordingView : public INDFView {
public:
    void OnViewUpdate(CNDFCmdBase* command) override
    {
        updates.emplace_back(command->GetCommandID(), command->m_dwPageNo);
    }
    std::vector<std::pair<uint32_t, uint32_t>> updates;
};

class CNDFDocumentTest : public ::testing::Test {
protected:
    // A new scratch folder differs from the previous path, so this also drops the PPTemp paths
    // remembered from an earlier test.
    void SetUp() override { SetNDFTempPath(m_scratch.Path().c_str()); }

    static CNDFPen* Pen(uint32_t id, uint8_t style)
    {
        auto* pen = new CNDFPen;
        pen->SetObjectID(id);
        pen->SetPen({style, 0, {}, 0}, {});
        return pen;
    }

    // Pages of resources, drawing objects, shapes and a group, each unloaded as the next one is built.
    static void BuildPages(CNDFDocument& document, uint16_t pages)
    {
        for (uint16_t pageNo = 1; pageNo <= pages; ++pageNo) {
            CNDFPage* page = document.NewPage(pageNo);
            // The page number goes into the pen style here and into a control point below, so
            // pages that were swapped would not compare equal.
            document.AddObject(Pen(0, static_cast<uint8_t>(pageNo)), NDF_KIND_RESOURCE, false, nullptr);
            auto* path = new CNDFPath;
            path->SetControlPoints({{0, 0, 1}, {pageNo, 7, 2}});
            auto* general = new CNDFShapeGeneral;
            general->AddDrawingObject(path);
            document.AddObject(general, NDF_KIND_SHAPE, false, nullptr);
            auto* box = new CNDFShapeAutoShape;
            box->SetAutoShape(5, {pageNo, 2});
            document.AddObject(box, NDF_KIND_SHAPE, false, nullptr);
            auto* group = new CNDFShapeGroup;
            // The box is both a shape of the page and a member of the group. With the general
            // shape and the group itself, the page ends up with three drawing objects and one
            // resource.
            group->AddShapeItem(new NDFShapeItem{1, 1, box});
            group->SetMemberCount(1);
            document.AddObject(group, NDF_KIND_GROUP, false, page);
            // A failing ASSERT leaves just this helper and the calling test goes on; the count of
            // saved pages checked by the caller then shows the gap.
            ASSERT_TRUE(document.FinishPage(pageNo));
            document.SetWorkingPageForReading(page);
        }
    }

    // The bodies of the page records of a saved document file, by page number.
    static std::map<uint32_t, Bytes> PageBodies(const Bytes& file)
    {
        std::map<uint32_t, Bytes> bodies;
        // Records lie end to end: a type byte, a 32-bit length at offset 1 that includes the
        // header, and the page number at offset 5.
        for (size_t at = 0; at + CNDFRecord::kHeaderSize <= file.size();) {
            const uint32_t length = GetU32(file, at + 1);
            // A length below the header size could keep the loop from advancing, and one beyond
            // the rest of the file would read past its end.
            if (length < CNDFRecord::kHeaderSize || length > file.size() - at) break;
            const auto record = file.begin() + static_cast<std::ptrdiff_t>(at);
            if (file[at] == NDF_RECORD_PAGE) {
                bodies[GetU32(file, at + 5)] = Bytes(record + CNDFRecord::kHeaderSize, record + length);
            }
            at += length;
        }
        return bodies;
    }

    // Saves the document and opens its pages again, each from its temporary file: every page must
    // come back as the very bytes the saved file holds for it.
    static void ExpectPagesReadBackWholeAfterSave(CNDFDocument& document, const std::string& path)
    {
        constexpr uint16_t kPages = 3;
        BuildPages(document, kPages);
        ASSERT_TRUE(document.FileSaveAs(path.c_str()));
        const std::map<uint32_t, Bytes> saved = PageBodies(ReadFileBytes(path));
        ASSERT_EQ(saved.size(), kPages);
        NDFLogCapture log;
        // Starting from page 3, the last one built, every step goes to a different page. Page 1
        // comes up twice, so a page must survive being unloaded and loaded more than once.
        for (uint32_t pageNo : {2, 1, 3, 1}) {
            ASSERT_TRUE(document.ChangeToPage(pageNo));
            CNDFPage* page = document.GetWorkingPageForReading();
            ASSERT_EQ(page->GetPageNo(), pageNo);
            EXPECT_TRUE(page->IsInMemory()) << pageNo;
            EXPECT_EQ(page->GetGDIObjects().size(), 1u) << pageNo;
            EXPECT_EQ(page->GetDrawingObjects().size(), 3u) << pageNo;
            // Writing the loaded page out again compares its whole content with the saved record,
            // which the object counts above cannot do.
            CNDFMemArchive reread;
            ASSERT_TRUE(page->SerializeToArchive(&reread));
            EXPECT_EQ(ArchiveBytes(reread), saved.at(pageNo)) << pageNo;
        }
        EXPECT_FALSE(log.Contains("Open temp File Error!"));
        // The virtual clock notes each sleep, so waiting for a page file to appear would show up
        // here.
        EXPECT_TRUE(NDFVirtualClock::s_sleeps.empty()) << "no page file was missing";
    }

    NDFVirtualClock m_clock;
    NDFScratchFolder m_scratch;
};

}  // namespace

TEST_F(CNDFDocumentTest, TemporaryFolderIsPrivateAndGoesWithTheDocument)
{
    // Declared outside the block so that the folder can be checked after the document's destructor
    // has run.
    std::string folder;
    {
        CNDFDocument imported(true);
        folder = imported.GetTempDir();
        // The "00" is the high and low half of a stamp of 0. A document made with true gets the
        // prefix I_, one made with false V_.
        EXPECT_EQ(folder, m_scratch.Path() + "/PPTemp/00/I_12345678/") << "kind-1 folder of a cache never stamped";
        EXPECT_TRUE(NDFIsDirectory(folder.c_str()));
        EXPECT_EQ(RunCommand("stat -c %a '" + m_scratch.Path() + "/PPTemp'"), "700\n");
        CNDFDocument viewed(false);
        EXPECT_NE(viewed.GetTempDir().find("/V_12345678/"), std::string::npos);
    }
    EXPECT_FALSE(NDFIsDirectory(folder.c_str()));
}

TEST_F(CNDFDocumentTest, PagesCountAndRecordsAreUnique)
{
    CNDFDocument document(false);
    document.NewPage(3);
    // The count follows the highest page number, not the number of pages built: page 3 alone makes
    // it 3.
    EXPECT_EQ(document.GetDocumentHeader()->GetPageCount(), 3u);
    ASSERT_TRUE(document.FinishPage(3));
    EXPECT_EQ(document.GetPageCount(), 3u);
    EXPECT_FALSE(document.FinishPage(4)) << "no page is being built";

    // A refused record stays with its caller, so a local object will do. The accepted share object
    // below is allocated with new because the document keeps it.
    CNDFPage duplicate(&document);
    duplicate.SetPageNumber(3);
    EXPECT_FALSE(document.AddRecord(&duplicate));

    auto* share = new CNDFShareObject(&document);
    share->SetObjectType(NDF_OBJ_PEN);
    EXPECT_TRUE(document.AddRecord(share));
    CNDFShareObject second(&document);
    second.SetObjectType(NDF_OBJ_PEN);
    // Share objects are unique by object type: a second one for pens is refused.
    EXPECT_FALSE(document.AddRecord(&second));
}

TEST_F(CNDFDocumentTest, ChangeToPageRequestsMissingNeighbours)
{
    CNDFDocument document(false);
    RecordingView view;
    document.AddView(&view);
    EXPECT_FALSE(document.ChangeToPage(1));
    // The page does not exist, so the call fails but still asks the views for it.
    EXPECT_EQ(view.updates, (std::vector<std::pair<uint32_t, uint32_t>>{{CMD_PAGE_REQUEST, 1}}));

    view.updates.clear();
    // With three pages announced, page 2 has a neighbour on both sides, and neither is loaded.
    document.GetDocumentHeader()->SetPageCount(3);
    document.NewPage(2);
    document.AddObject(new CNDFBrush, NDF_KIND_RESOURCE, false, nullptr);
    ASSERT_TRUE(document.FinishPage(2));
    EXPECT_TRUE(document.ChangeToPage(2));
    // The switch is reported first, then the lower neighbour is requested, then the higher one.
    EXPECT_EQ(view.updates, (std::vector<std::pair<uint32_t, uint32_t>>{
                                {CMD_PAGE_SWITCH, 2}, {CMD_PAGE_REQUEST, 1}, {CMD_PAGE_REQUEST, 3}}));
    view.updates.clear();
    EXPECT_TRUE(document.ChangeToPage(2));
    // Changing to the current page is silent; the neighbours are still missing but are not
    // requested again.
    EXPECT_TRUE(view.updates.empty());

    CNDFCmdBase change(CMD_PAGE_CHANGE, CNDFCmdBase::kDocumentValue);
    change.m_dwPageNo = 5;
    document.OnCmdMessage(&change);
    // Page 5 is requested although the header announces three pages.
    EXPECT_EQ(view.updates, (std::vector<std::pair<uint32_t, uint32_t>>{{CMD_PAGE_REQUEST, 5}}));
    // The view was declared after the document and is destroyed first, so it must be detached
    // before the test ends.
    document.RemoveView(&view);
}

TEST_F(CNDFDocumentTest, PagesUnloadedForAnotherPageComeBackFromTheirFiles)
{
    CNDFDocument document(false);
    for (uint16_t pageNo : {1, 2}) {
        document.NewPage(pageNo);
        document.AddObject(new CNDFBrush, NDF_KIND_RESOURCE, false, nullptr);
        ASSERT_TRUE(document.FinishPage(pageNo));
    }
    // The record object stays at this address while its content is unloaded and reloaded, so the
    // pointer remains usable throughout.
    auto* first = static_cast<CNDFPage*>(document.FindRecord(1, NDF_RECORD_PAGE));
    ASSERT_TRUE(document.ChangeToPage(1));
    ASSERT_TRUE(document.ChangeToPage(2));
    // Leaving page 1 releases its objects; the return below has to read them from its temporary
    // file.
    EXPECT_TRUE(first->GetGDIObjects().empty());
    EXPECT_FALSE(first->IsInMemory());
    ASSERT_TRUE(document.ChangeToPage(1));
    EXPECT_EQ(first->GetGDIObjects().size(), 1u);
    EXPECT_EQ(document.GetWorkingPageForReading(), first);
}

TEST_F(CNDFDocumentTest, APageWhoseFileCannotBeWrittenStaysInMemoryWhenAnotherIsRead)
{
    CNDFDocument document(false);
    CNDFPage* first = document.NewPage(1);
    document.AddObject(new CNDFBrush, NDF_KIND_RESOURCE, false, nullptr);
    // Without the document's folder the page file cannot be written, so FinishPage fails while the
    // objects are still in memory.
    NDFRemoveDirectory(document.GetTempDir().c_str(), nullptr);
    ASSERT_FALSE(document.FinishPage(1));
    document.SetWorkingPageForReading(first);
    CNDFPage* second = document.NewPage(2);
    // Reading another page would normally unload the first. As there is no file to restore it
    // from, it must remain loaded and marked unsaved.
    document.SetWorkingPageForReading(second);
    EXPECT_TRUE(first->IsInMemory());
    EXPECT_TRUE(first->IsUnsaved());
    EXPECT_FALSE(first->IsInTempFile());
    // This change succeeds from memory alone.
    ASSERT_TRUE(document.ChangeToPage(1));
    EXPECT_EQ(document.GetWorkingPageForReading(), first);
    EXPECT_EQ(first->GetGDIObjects().size(), 1u) << "the page's objects survive the failed save";
}

TEST_F(CNDFDocumentTest, PagesReadBackWholeAfterTheDocumentIsSaved)
{
    CNDFDocument document(false);
    ExpectPagesReadBackWholeAfterSave(document, m_scratch.File("pages.NDF"));
}

TEST_F(CNDFDocumentTest, DocumentsMoveToANewTemporaryFolderWhenTheOldOneIsGone)
{
    { CNDFDocument before(false); }
    // Removes the whole tree in which the earlier document had its folder, so any path remembered
    // from it is now useless.
    NDFRemoveDirectory(m_scratch.Path().c_str(), nullptr);
    NDFScratchFolder next;
    // A different folder makes SetNDFTempPath clear the remembered paths; otherwise the new
    // document would look below the deleted one.
    ASSERT_TRUE(SetNDFTempPath(next.Path().c_str()));
    CNDFDocument document(false);
    EXPECT_EQ(document.GetTempDir(), next.Path() + "/PPTemp/00/V_12345678/");
    ExpectPagesReadBackWholeAfterSave(document, next.File("pages.NDF"));
}

TEST_F(CNDFDocumentTest, ShareObjectsKeepTheLaterOfTwoEqualIdsInIdOrder)
{
    CNDFDocument document(false);
    // The higher id goes in first, so the order checked below cannot come from the order of
    // insertion.
    document.AddShareObject(Pen(0x80200003, 1));
    document.AddShareObject(Pen(0x80200001, 2));
    document.AddShareObject(Pen(0x80200001, 3));  // replaces (and releases) the earlier one
    CNDFShareObject* share = document.FindShareObject(NDF_OBJ_PEN);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->GetObjectCount(), 2u);
    auto* kept = dynamic_cast<CNDFPen*>(document.GetSharedObject(0x80200001, NDF_OBJ_PEN));
    ASSERT_NE(kept, nullptr);
    // Style 3 belongs to the pen added last, which shows that the later of two equal ids wins.
    EXPECT_EQ(kept->GetPen().byStyle, 3);

    CNDFMemArchive archive;
    ASSERT_TRUE(document.SaveShareObjectToNDF(share, &archive));
    const Bytes record = ArchiveBytes(archive);
    // Record layout checked here: type 3 at offset 0, the total length at 1, the object type at 9,
    // the object count at 11 and the first object at 15, with its id 5 bytes further in.
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(GetU32(record, 1), record.size());
    EXPECT_EQ(GetU16(record, 9), NDF_OBJ_PEN);
    EXPECT_EQ(GetU32(record, 11), 2u);
    EXPECT_EQ(GetU32(record, 15 + 5), 0x80200001u) << "lower id first";

    CNDFDocument reader(false);
    CNDFShareObject readBack(&reader);
    // SerializeFromArchive expects the body alone, so the 9-byte record header is cut off first.
    Bytes body(record.begin() + 9, record.end());
    CNDFMemArchive in(body.data(), static_cast<uint32_t>(body.size()), false);
    ASSERT_TRUE(readBack.SerializeFromArchive(&in));
    // Reading the share object also makes its pens available through the document it was
    // constructed with.
    EXPECT_NE(reader.GetSharedObject(0x80200003, NDF_OBJ_PEN), nullptr);
}

TEST_F(CNDFDocumentTest, AnnotationRecordsStayWithTheirOwner)
{
    // The annotation is a local object that outlives the document. The document may list it but
    // must not delete it, unlike the page and share records it keeps.
    CNDFRecord annotation;
    annotation.SetRecordType(NDF_RECORD_ANNOTATION);
    annotation.SetPageNumber(1);
    {
        CNDFDocument document(false);
        EXPECT_TRUE(document.AddRecord(&annotation));
    }
    EXPECT_EQ(annotation.GetRecordType(), NDF_RECORD_ANNOTATION);
}

TEST_F(CNDFDocumentTest, SmallestDocumentFileMatchesTheGoldenBytes)
{
    CNDFDocument document(false);
    const std::string path = m_scratch.File("empty.NDF");
    ASSERT_TRUE(document.FileSaveAs(path.c_str()));
    const Bytes golden = ReadFileBytes(ZUL_TEST_DIR "/golden/empty.NDF");
    ASSERT_EQ(golden.size(), 114u);
    EXPECT_EQ(ReadFileBytes(path), golden);
    // Saving again must not be affected by anything the first save left in the document, such as
    // positions or lengths.
    ASSERT_TRUE(document.FileSaveAs(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), golden) << "a second save writes the same layout";
    EXPECT_FALSE(document.IsModified());
}

TEST_F(CNDFDocumentTest, TitleIsPlacedAfterTheHeaderAndReadBack)
{
    CNDFDocument document(false);
    const NDFWChar title[] = {'H', 'i', 0};
    document.GetDocumentHeader()->SetTitle(title, 2);
    // The length counts 16-bit units without the terminator.
    document.GetDocumentHeader()->SetTitleLength(2);
    const std::string path = m_scratch.File("titled.ndf");
    ASSERT_TRUE(document.FileSaveAs(path.c_str()));
    const Bytes file = ReadFileBytes(path);
    // The title begins at byte 105 and takes 2 units of 2 bytes, which makes the record 109 bytes
    // long. The value 100 equals that length less the 9-byte record header.
    EXPECT_EQ(GetU32(file, 1), 109u);
    EXPECT_EQ(GetU16(file, 9 + 5), 100u);
    EXPECT_EQ(GetU32(file, 9 + 35), 105u);
    EXPECT_EQ(Bytes(file.begin() + 105, file.begin() + 109), (Bytes{'H', 0, 'i', 0}));

    CNDFDocumentHeader header;
    Bytes body(file.begin() + 9, file.end());
    CNDFMemArchive in(body.data(), static_cast<uint32_t>(body.size()), false);
    // Nine filler bytes stand in for the record header, so the title offset 105 points at 'H' in
    // this buffer too.
    Bytes shifted(9, 0);  // offsets are file positions
    shifted.insert(shifted.end(), body.begin(), body.end());
    CNDFMemArchive fileArchive(shifted.data(), static_cast<uint32_t>(shifted.size()), false);
    fileArchive.Seek(0, 9);
    ASSERT_TRUE(header.SerializeFromArchive(&fileArchive));
    EXPECT_EQ(NDFWcsLen(header.GetTitle()), 2u);
    EXPECT_EQ(header.GetTitle()[1], 'i');
}

TEST_F(CNDFDocumentTest, SaveNamesGetTheExtensionOnce)
{
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // Relative names are saved in the working folder, so the test moves into the scratch folder
    // and returns at the end.
    ASSERT_EQ(chdir(m_scratch.Path().c_str()), 0);
    {
        CNDFDocument untitled(false);
        EXPECT_TRUE(untitled.FileSaveAs("x.ndf"));
        // An extension other than .ndf is kept and .NDF is added behind it, giving x.doc.NDF,
        // while "x.ndf" above stays as it is whatever the case of its letters.
        EXPECT_TRUE(untitled.FileSaveAs("x.doc"));
        // With neither a name nor a title, just the extension is left as the file name.
        EXPECT_TRUE(untitled.FileSaveAs(""));
        CNDFDocument titled(false);
        const NDFWChar title[] = {'P', 'h', 'o', 't', 'o', 0};
        titled.GetDocumentHeader()->SetTitle(title, 5);
        // An empty name falls back to the title, giving Photo.NDF.
        EXPECT_TRUE(titled.FileSaveAs(""));
    }
    // PPTemp is still listed because closing a document removes its own folder, not the shared one
    // above it.
    EXPECT_EQ(RunCommand("ls -A | sort"), ".NDF\nPPTemp\nPhoto.NDF\nx.doc.NDF\nx.ndf\n");
    ASSERT_EQ(chdir(before), 0);
}

TEST_F(CNDFDocumentTest, SaveFailsWhenAPageCannotBeCopied)
{
    CNDFDocument document(false);
    CNDFPage* page = document.NewPage(1);
    ASSERT_TRUE(document.FinishPage(1));
    // The save takes a finished page from its temporary file, so deleting that file makes the copy
    // fail.
    NDFDeleteFile(page->GetTempFileName().c_str());
    NDFLogCapture log;
    const std::string path = m_scratch.File("broken.NDF");
    EXPECT_FALSE(document.FileSaveAs(path.c_str()));
    EXPECT_TRUE(log.Contains("CNDFDocument::SaveRecordToNDF(). LoadAllData - Open temporary file"));
    EXPECT_FALSE(NDFIsFile(path.c_str())) << "no partial document is left behind";
    // The save does not create missing folders above the target.
    EXPECT_FALSE(document.FileSaveAs(m_scratch.File("missing/folder/x.NDF").c_str()));
    EXPECT_TRUE(log.Contains("CNDFDocument::FileSaveAs(). Open/Create File Error"));
}

TEST_F(CNDFDocumentTest, APageTheFormatCannotHoldIsKeptInMemoryAndNeverSaved)
{
    CNDFDocument document(false);
    CNDFPage* first = document.NewPage(1);
    // 40,000 points of alternating types: 80,000 bytes of runs, more than the run table's size holds.
    std::vector<NDFControlPoint> points(40000);
    // Neighbouring points never have the same type, so no run can cover more than one point.
    for (size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<int32_t>(i % 100), 0, static_cast<uint8_t>(i % 2)};
    auto* path = new CNDFPath;
    path->SetControlPoints(points);
    auto* general = new CNDFShapeGeneral;
    general->AddDrawingObject(path);
    document.AddObject(general, NDF_KIND_SHAPE, false, nullptr);
    // The page is refused as a whole instead of being written with a run table that could not be
    // read back.
    EXPECT_FALSE(document.FinishPage(1));
    EXPECT_FALSE(NDFIsFile(first->GetTempFileName().c_str())) << "no unreadable page file";

    document.SetWorkingPageForReading(first);
    // Moving to a new page is the moment at which page 1 would be unloaded; its content has no
    // file to come back from.
    document.SetWorkingPageForReading(document.NewPage(2));
    ASSERT_TRUE(document.ChangeToPage(1));
    ASSERT_EQ(first->GetDrawingObjects().size(), 1u) << "the page survives being left";
    auto* kept = dynamic_cast<CNDFShapeGeneral*>(first->GetDrawingObjects().begin()->second);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetDrawingObjects().size(), 1u);
    auto* keptPath = dynamic_cast<CNDFPath*>(kept->GetDrawingObjects().front());
    ASSERT_NE(keptPath, nullptr);
    // Comparing all 40,000 points shows that the path was neither cut nor emptied by the failed
    // write.
    EXPECT_EQ(keptPath->GetControlPoints(), points);

    const std::string saved = m_scratch.File("unsaved.NDF");
    // A page that exists in memory alone makes the whole save fail, rather than producing a
    // document without it.
    EXPECT_FALSE(document.FileSaveAs(saved.c_str()));
    EXPECT_FALSE(NDFIsFile(saved.c_str()));
}

TEST_F(CNDFDocumentTest, FinishPageReportsAPageFileThatCannotBeWritten)
{
    CNDFDocument document(false);
    document.NewPage(1);
    // Even an empty page needs its file, so removing the folder is enough to make FinishPage fail.
    NDFRemoveDirectory(document.GetTempDir().c_str(), nullptr);
    EXPECT_FALSE(document.FinishPage(1));
}
