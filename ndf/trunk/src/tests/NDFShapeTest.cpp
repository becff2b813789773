/*
 * Checks how shapes, groups, media, paragraphs and presentation properties become NDF records and
 * are read back. Most tests fill an object through its setters, get its bytes from Record, compare
 * sizes and offsets with literal numbers, then rebuild an object with ReadBackAs and query it. The
 * literals pin the stored layout, so a changed serializer shows up here as a different size or
 * offset. Groups find their members by id, so their test also needs a document and a page that
 * hold those members.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"
#include "ndf/trunk/src/NdfObj/CNDFEmbeddedOLEObject.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfObj/CNDFSound.h"
#include "ndf/trunk/src/NdfObj/CNDFVideo.h"
#include "ndf/trunk/src/NdfPpt/CNDFParagraph.h"
#include "ndf/trunk/src/NdfPpt/CNDFPptxPropertyEx.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoBoxedShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoPolyline.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeMedia.h"
#include "ndf/trunk/src/NdfPpt/CNDFTextBox.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Length of the part that shape records share; the bytes of the concrete class start at offset 45.
// It includes 9 leading bytes, with the total size at offset 1 and the object id at offset 5.
constexpr size_t kShapeRecord = 45;

// Serializes an object and checks that the 32-bit size at offset 1 counts the whole record,
// leading bytes included. ASSERT macros return without a value and cannot be used in a function
// that returns one, so a mismatch is reported through EXPECT and the bytes are still handed back.
Bytes Record(CNDFIDObject& object)
{
    Bytes record = SerializeObject(object);
    EXPECT_EQ(GetU32(record, 1), record.size());
    return record;
}

}  // namespace

TEST(NDFShapeTest, LinkedReferenceTravelsOnlyWithItsFlagsAndPositionNotAtAll)
{
    CNDFShapeAutoBoxedShape shape;
    shape.SetLinkedObjectRef(0x00100007);
    const int32_t position[2] = {100, 200};
    const int32_t extent[2] = {9600, 7200};
    shape.SetPosition(position);
    shape.SetExtent(extent);
    Bytes record = Record(shape);
    EXPECT_EQ(record.size(), kShapeRecord + 2);
    // The reference keeps its four bytes at offset 29 even when the flags do not ask for it; they
    // then hold 0xFFFFFFFF, which is also what the reader returns.
    EXPECT_EQ(GetU32(record, 29), 0xFFFFFFFFu);
    auto read = ReadBackAs<CNDFShapeAutoBoxedShape>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLinkedObjectRef(), 0xFFFFFFFFu);
    // The position 100, 200 comes back as 0 while the extent survives, so a reloaded shape cannot
    // be relied on for its position.
    EXPECT_EQ(read->GetPosition()[0], 0);
    EXPECT_EQ(read->GetExtent()[1], 7200);

    // Flag value 2 lets the reference through: the same object now writes it at the same offset.
    shape.SetShapeFlags(2);
    EXPECT_EQ(GetU32(Record(shape), 29), 0x00100007u);
}

TEST(NDFShapeTest, AutoShapesReadBackAsTheirClass)
{
    CNDFShapeAutoShape adjusted;
    adjusted.SetAutoShape(7, {10, -20, 30});
    auto asShape = ReadBackAs<CNDFShapeAutoShape>(Record(adjusted));
    ASSERT_NE(asShape, nullptr);
    EXPECT_EQ(asShape->GetAdjustments(), (std::vector<int32_t>{10, -20, 30}));
    CNDFShapeAutoShape plain;
    plain.SetAutoShape(7, {});
    // The class that comes back depends on the content: without adjustments, the same value 7 is
    // read as a CNDFShapeAutoBoxedShape.
    EXPECT_NE(ReadBackAs<CNDFShapeAutoBoxedShape>(Record(plain)), nullptr);

    CNDFShapeAutoFreeform emptyFreeform;
    emptyFreeform.SetPoints({}, {});
    const Bytes freeformRecord = Record(emptyFreeform);
    // An empty point list still leaves three bytes after the shared part.
    EXPECT_EQ(freeformRecord.size(), kShapeRecord + 3);
    auto freeform = ReadBackAs<CNDFShapeAutoFreeform>(freeformRecord);
    ASSERT_NE(freeform, nullptr);
    EXPECT_TRUE(freeform->GetPoints().empty());

    CNDFShapeAutoPolyline polyline;
    polyline.SetPoints({{10, 20}, {30, 40}});
    const Bytes record = Record(polyline);
    // After the shared part come the byte 201, the point count as a 16-bit little-endian 2, and
    // two 32-bit coordinates per point: 1 + 2 + 2 * 8 = 19 bytes.
    EXPECT_EQ(Bytes(record.begin() + kShapeRecord, record.end()),
              (Bytes{201, 2, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0}));
    auto readPolyline = ReadBackAs<CNDFShapeAutoPolyline>(record);
    ASSERT_NE(readPolyline, nullptr);
    EXPECT_EQ(readPolyline->GetPoints(), (std::vector<NDFAutoShapePoint>{{10, 20}, {30, 40}}));
}

TEST(NDFShapeTest, GeneralShapeWritesItsDrawingObjectsInside)
{
    // The counter is static and outlives a single shape or test, so it is zeroed to make the ids
    // below predictable.
    CNDFShapeGeneral::s_dwDrawingObjectIndex = 0;
    CNDFShapeGeneral general;
    auto* first = new CNDFPen;
    auto* second = new CNDFPen;
    second->SetObjectID(0x00100009);
    // A pen without an id takes the next counter value, 1. The second pen keeps the id it already
    // has and does not advance the counter, which is why the last pen in this test gets 2 and not
    // 3.
    EXPECT_EQ(general.AddDrawingObject(first), 1u);
    EXPECT_EQ(general.AddDrawingObject(second), 0x00100009u);
    const Bytes record = Record(general);
    EXPECT_EQ(GetU16(record, kShapeRecord), 2u);
    // The pens are stored as records of 17 bytes each, 9 leading and 8 of their own, so the total
    // is 45 + 2 + 4 + 34 + 1 = 86.
    EXPECT_EQ(record.size(), kShapeRecord + 2 + 4 + 2 * (9 + 8) + 1);
    auto read = ReadBackAs<CNDFShapeGeneral>(record);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetDrawingObjects().size(), 2u);
    EXPECT_EQ(read->GetDrawingObjects().front()->GetObjectID(), 1u);
    EXPECT_EQ(read->GetDrawingObjects().back()->GetObjectID(), 0x00100009u);
    EXPECT_EQ(general.AddDrawingObject(new CNDFPen), 2u) << "one counter across all shapes";
}

TEST(NDFShapeTest, GroupBlockAndMembers)
{
    NDFScratchFolder scratch;
    SetNDFTempPath(scratch.Path().c_str());
    CNDFDocument document(false);
    CNDFPage* page = document.NewPage(1);
    auto* a = new CNDFShapeAutoBoxedShape;
    auto* b = new CNDFShapeAutoBoxedShape;
    // The members must be on the page before a group record is read, because the reader looks them
    // up there.
    document.AddObject(a, NDF_KIND_SHAPE, false, nullptr);
    document.AddObject(b, NDF_KIND_SHAPE, false, nullptr);
    CNDFShapeGroup group;
    group.SetObjectID(0x00100010);  // after its members, as a page files them
    group.SetShapeGroup({0, 3, {}, 0, 0, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {}});
    group.AddShapeItem(new NDFShapeItem{1, 2, a});
    auto* missing = new CNDFShapeAutoBoxedShape;
    missing->SetObjectID(0x00100063);  // a page-local id the page does not hold
    group.AddShapeItem(new NDFShapeItem{3, 4, missing});
    group.AddShapeItem(new NDFShapeItem{5, 6, b});
    Bytes record = Record(group);
    // The sum is 79 bytes. The item whose shape the page lacks is written like the others; it is
    // dropped only on reading.
    EXPECT_EQ(record.size(), 9u + 34u + 3u * 12u);
    // The record was taken before this deletion, so it still names three members while the group
    // is down to two.
    delete missing;
    EXPECT_EQ(group.GetShapeItemCount(), 2) << "a destroyed member takes its item along";

    auto read = std::unique_ptr<CNDFShapeGroup>(new CNDFShapeGroup);
    read->SetDocument(&document);
    // An item stores its member's id and not a pointer, so the page has to be set before the
    // archive is read.
    read->SetPage(page);
    CNDFMemArchive archive(record.data(), static_cast<uint32_t>(record.size()), false);
    // Both shapes still point at the first group; clearing that lets the checks below show that
    // reading sets the owner again.
    a->SetOwnerGroup(nullptr);
    b->SetOwnerGroup(nullptr);
    ASSERT_TRUE(read->SerializeFromArchive(&archive));
    // Id 0x00100063 finds no shape on the page, so the middle item is skipped and b moves from
    // index 2 to index 1.
    EXPECT_EQ(read->GetShapeItemCount(), 2);
    EXPECT_EQ(read->GetMemberCount(), 2);
    EXPECT_EQ(read->GetShapeItemAt(1)->pShape, b);
    EXPECT_EQ(b->GetOwnerGroup(), read.get());
    read.reset();
    EXPECT_EQ(b->GetOwnerGroup(), nullptr) << "members outliving their group do not point at it";

    // A group filed before its members would lose them when the page is written again.
    record[5] = 0x01;
    auto early = std::unique_ptr<CNDFShapeGroup>(new CNDFShapeGroup);
    early->SetPage(page);
    CNDFMemArchive earlyArchive(record.data(), static_cast<uint32_t>(record.size()), false);
    a->SetOwnerGroup(nullptr);
    ASSERT_TRUE(early->SerializeFromArchive(&earlyArchive));
    EXPECT_EQ(early->GetShapeItemCount(), 0);
    // The items hold raw pointers to a and b, so they are dropped before the page that holds the
    // shapes is finished.
    group.DeleteAllShapeItems();
    document.FinishPage(1);

    CNDFShapeGroup wide;
    // A first field of 0x80 makes the block 50 bytes instead of 34, even with no items.
    wide.SetShapeGroup({0x80, 0, {}, 0, 0, {}, {}});
    EXPECT_EQ(Record(wide).size(), 9u + 50u);
}

TEST(NDFShapeTest, AddingAnItemTwiceKeepsOne)
{
    // Declared before the shape, so the shape is destroyed first and can still remove its item
    // from a living group.
    CNDFShapeGroup group;
    CNDFShapeAutoBoxedShape shape;
    auto* item = new NDFShapeItem{0, 0, &shape};
    EXPECT_TRUE(group.AddShapeItem(item));
    EXPECT_FALSE(group.AddShapeItem(item));
    EXPECT_EQ(group.GetShapeItemCount(), 1);
    EXPECT_EQ(shape.GetOwnerGroup(), &group);
}

TEST(NDFShapeTest, MediaRecords)
{
    CNDFShapeMedia media;
    media.SetMedia(1, 0x00100002);
    // With a first argument of 1 only one byte follows the shared part. With 3 the reference is
    // stored after that byte, at offset 46, which adds four more.
    EXPECT_EQ(Record(media).size(), 46u);
    media.SetMedia(3, 0x00100002);
    const Bytes record = Record(media);
    EXPECT_EQ(record.size(), 50u);
    EXPECT_EQ(GetU32(record, 46), 0x00100002u);

    CNDFSound sound;
    sound.SetMedia(1, 2, {1, 2, 3, 4, 5});
    // The five data bytes count in full: 9 leading bytes, 9 of fixed fields and 5 of data.
    EXPECT_EQ(Record(sound).size(), 23u);
    CNDFEmbeddedOLEObject ole;
    EXPECT_EQ(Record(ole).size(), 14u);
    auto readOle = ReadBackAs<CNDFEmbeddedOLEObject>(Record(ole));
    ASSERT_NE(readOle, nullptr);
    EXPECT_TRUE(readOle->GetData().empty());

    CNDFVideo a, b, c;
    a.SetMedia(1, 2, {1, 2, 3});
    b.SetMedia(1, 2, {1, 2, 4});
    c.SetMedia(1, 2, {1, 2, 3});
    c.SetObjectID(77);
    EXPECT_FALSE(a.Compare(&b));
    // Compare looks at the data but not at the object id, so c equals a despite its id 77.
    EXPECT_TRUE(a.Compare(&c));
}

TEST(NDFShapeTest, ParagraphAndTextBox)
{
    CNDFParagraph empty;
    EXPECT_EQ(Record(empty).size(), 71u);
    CNDFParagraph paragraph;
    NDFParagraph block{};
    block.dwTrailingValue = 0xA1B2C3D4;
    paragraph.SetParagraph(block, {'a', 'b', 'c'}, {NDFTextRun{}});
    const Bytes record = Record(paragraph);
    // An empty paragraph takes 9 + 58 + 4 bytes. One run adds 31 and three characters add 6, since
    // each is stored as 16 bits, giving 108. The text follows the run at offset 98, and the
    // trailing value fills the last four bytes.
    ASSERT_EQ(record.size(), 71u + 31u + 6u);
    EXPECT_EQ(Bytes(record.begin() + 9 + 58 + 31, record.begin() + 9 + 58 + 37), (Bytes{'a', 0, 'b', 0, 'c', 0}));
    EXPECT_EQ(GetU32(record, record.size() - 4), 0xA1B2C3D4u);
    auto read = ReadBackAs<CNDFParagraph>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetText(), (std::vector<NDFWChar>{'a', 'b', 'c'}));
    CNDFParagraph otherText;
    otherText.SetParagraph(block, {'x', 'y', 'z'}, {NDFTextRun{}});
    // Compare ignores the characters: different text of the same length still matches, while one
    // changed byte in the block does not.
    EXPECT_TRUE(paragraph.Compare(&otherText));
    block.byB7 = 1;
    otherText.SetParagraph(block, {'a', 'b', 'c'}, {NDFTextRun{}});
    EXPECT_FALSE(paragraph.Compare(&otherText));

    CNDFTextBox box, same, different;
    box.SetTextBox({{1, 2, 3, 4}, {}, 0, 2}, {0x00100001, 0x00100002});
    same.SetTextBox({{1, 2, 3, 4}, {}, 0, 2}, {0x00100001, 0x00100002});
    different.SetTextBox({{1, 2, 3, 4}, {}, 0, 2}, {0x00100001, 0x00100003});
    EXPECT_TRUE(box.Compare(&same));
    // The id list takes part in the comparison; only its last entry differs here.
    EXPECT_FALSE(box.Compare(&different));
    auto readBox = ReadBackAs<CNDFTextBox>(Record(box));
    ASSERT_NE(readBox, nullptr);
    EXPECT_TRUE(readBox->Compare(&box));
}

TEST(NDFShapeTest, PptxPropertyBlocks)
{
    CNDFPptxPropertyEx none;
    EXPECT_EQ(Record(none).size(), 21u);

    CNDFPptxPropertyEx fills;
    NDFPptxGradient gradient{};
    gradient.stops = {{100, {1, 2, 3, 4}}, {200, {5, 6, 7, 8}}};
    fills.SetGradientFill(gradient);
    fills.SetSolidFill({9, 9, 9, 9});
    const Bytes record = Record(fills);
    // The gradient wins although the solid fill was set later. Its two stops take 8 bytes each, so
    // the record has 98 bytes.
    EXPECT_EQ(record.size(), 21u + 61u + 16u) << "only the gradient is stored";
    // The fourth colour component is stored first, so {5, 6, 7, 8} is written as 8, 5, 6, 7 and
    // has to be turned back on reading.
    EXPECT_EQ(Bytes(record.end() - 8, record.end()), (Bytes{200, 0, 0, 0, 8, 5, 6, 7}));
    auto read = ReadBackAs<CNDFPptxPropertyEx>(record);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetGradientFill().has_value());
    EXPECT_FALSE(read->GetSolidFill().has_value());
    EXPECT_EQ(read->GetGradientFill()->stops, gradient.stops);

    CNDFPptxPropertyEx line;
    line.SetLineFill({1, {0x11, 0x22, 0x33, 0x44}, {}});
    line.SetBlock80({});
    const Bytes lineRecord = Record(line);
    EXPECT_EQ(Bytes(lineRecord.end() - 4, lineRecord.end()), (Bytes{0x44, 0x11, 0x22, 0x33}));
    auto readLine = ReadBackAs<CNDFPptxPropertyEx>(lineRecord);
    ASSERT_NE(readLine, nullptr);
    EXPECT_EQ(readLine->GetLineFill()->color, (NDFPptxColor{0x11, 0x22, 0x33, 0x44}));
    // The flag bit survives, but the record ends with the line colour and carries no block, so a
    // set bit does not mean that GetBlock80 has a value.
    EXPECT_EQ(readLine->GetLineFlags() & CNDFPptxPropertyEx::kBlock80, CNDFPptxPropertyEx::kBlock80);
    EXPECT_FALSE(readLine->GetBlock80().has_value());

    CNDFPptxPropertyEx picture;
    NDFPptxPictureFill fill{};
    fill.byKind = 6;
    fill.info = {4, 4, 1, NDF_IMAGE_JPEG, 0};
    picture.SetPictureFill(fill);
    // The picture fill adds 64 bytes to the 21 of an empty record.
    EXPECT_EQ(Record(picture).size(), 21u + 1u + 5u + 16u + 32u + 10u);
}
