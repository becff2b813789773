/*
 * Feeds hand-built records to the object factory and checks which class comes back for each key.
 * ReadObject peeks at the type, and for shapes also at the shape class and two further bytes, then
 * hands the choice to CreateObject and leaves the archive where it was. The objects are created
 * but not yet filled, and the caller owns them. Unknown or incomplete keys must give null.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFObjectFactory.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"
#include "ndf/trunk/src/NdfObj/CNDFGlyphOutline.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoBoxedShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoFreeform.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoPolyline.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeAutoShape.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGeneral.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeGroup.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapeMedia.h"
#include "ndf/trunk/src/NdfPpt/CNDFShapePicture.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// An object record of type 81 with the shape class and the two auto-shape bytes after the block.
Bytes ShapeRecord(uint8_t shapeClass, uint8_t first, uint8_t second)
{
    // The 47 bytes are the nine-byte header, a 36-byte block starting with the shape class, and
    // the two auto-shape bytes at its end.
    Bytes record(47, 0);
    record[0] = NDF_OBJ_SHAPE;
    record[1] = 47;
    record[9] = shapeClass;
    record[45] = first;
    record[46] = second;
    return record;
}

template <class T>
bool ReadsAs(Bytes record)
{
    // Passing false leaves the buffer with the vector, so the archive must not free it.
    CNDFMemArchive archive(record.data(), static_cast<uint32_t>(record.size()), false);
    uint32_t size = 0;
    std::unique_ptr<CNDFIDObject> object(ReadObject(&archive, &size));
    // A null object fails the cast, so "no object" reads as false. A class derived from T would
    // pass as well; the check is not for the exact class. The position must be back at 0 because
    // the object's own reader starts with the header.
    return dynamic_cast<T*>(object.get()) != nullptr && archive.Tell() == 0;
}

}  // namespace

TEST(NDFObjectFactoryTest, ReadObjectLooksAheadAndLeavesTheArchiveAtTheRecord)
{
    // Type 0x22 with a size of 10. The size is handed out separately so that a caller can step
    // over the record.
    Bytes record = {0x22, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0};
    CNDFMemArchive archive(record.data(), static_cast<uint32_t>(record.size()), false);
    uint32_t size = 0;
    std::unique_ptr<CNDFIDObject> object(ReadObject(&archive, &size));
    EXPECT_NE(dynamic_cast<CNDFBitmap*>(object.get()), nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(archive.Tell(), 0);
}

TEST(NDFObjectFactoryTest, ShapeClassesAndAutoShapeKeys)
{
    EXPECT_TRUE(ReadsAs<CNDFShapeGeneral>(ShapeRecord(0, 0, 0)));
    // With first byte 202 the second makes no difference, but with 7 it decides: 0 gives the boxed
    // shape and 1 the plain auto shape. Classes 0, 13 and 16 are created here with both bytes
    // zero.
    EXPECT_TRUE(ReadsAs<CNDFShapeAutoFreeform>(ShapeRecord(1, 202, 5)));
    EXPECT_TRUE(ReadsAs<CNDFShapeAutoFreeform>(ShapeRecord(1, 202, 0)));
    EXPECT_TRUE(ReadsAs<CNDFShapeAutoPolyline>(ShapeRecord(1, 201, 0)));
    EXPECT_TRUE(ReadsAs<CNDFShapeAutoBoxedShape>(ShapeRecord(1, 7, 0)));
    EXPECT_TRUE(ReadsAs<CNDFShapeAutoShape>(ShapeRecord(1, 7, 1)));
    EXPECT_TRUE(ReadsAs<CNDFShapePicture>(ShapeRecord(13, 0, 0)));
    EXPECT_TRUE(ReadsAs<CNDFShapeMedia>(ShapeRecord(16, 0, 0)));
}

TEST(NDFObjectFactoryTest, UnknownKeysAreLoggedAndGiveNoObject)
{
    // The capture must exist before the calls whose messages it checks. The searched text has to
    // match the logged spelling letter for letter.
    NDFLogCapture log;
    EXPECT_FALSE(ReadsAs<CNDFIDObject>(ShapeRecord(2, 0, 0)));
    EXPECT_TRUE(log.Contains("NDF CreateObject(). Unknow ShapeType!"));
    EXPECT_EQ(CreateObject(38, 0, 0, 0), nullptr);
    // The type is logged in hexadecimal: 38 appears as 26 and 95 as 5f.
    EXPECT_TRUE(log.Contains("NDF Unknow ObjectType = 26"));
    EXPECT_EQ(CreateObject(95, 0, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("NDF Unknow ObjectType = 5f"));
}

TEST(NDFObjectFactoryTest, TruncatedKeysGiveNoObject)
{
    // The lengths stop at different places in the key: nothing at all, inside the header, right
    // after it, inside the block, and one byte short of the second auto-shape byte.
    for (size_t length : {0, 5, 9, 20, 46}) {
        Bytes record = ShapeRecord(1, 7, 1);
        record.resize(length);
        // An empty vector may have a null data pointer, so length 0 gets a one-byte heap buffer.
        // The last argument is then true and the archive frees it.
        CNDFMemArchive archive(record.empty() ? new uint8_t[1] : record.data(), static_cast<uint32_t>(length),
                               record.empty());
        uint32_t size = 0;
        EXPECT_EQ(ReadObject(&archive, &size), nullptr) << length;
    }
}

TEST(NDFObjectFactoryTest, GdiObjectsAreResources)
{
    CNDFStringObject text;
    CNDFGlyphOutline outline;
    CNDFPath path;
    CNDFShapeGroup group;
    CNDFBitmap bitmap;
    // Strings, glyph outlines and bitmaps count as shared resources, while paths and groups do
    // not, although they are numbered objects too.
    EXPECT_TRUE(IsGDIObject(&text));
    EXPECT_TRUE(IsGDIObject(&outline));
    EXPECT_TRUE(IsGDIObject(&bitmap));
    EXPECT_FALSE(IsGDIObject(&path));
    EXPECT_FALSE(IsGDIObject(&group));
}
