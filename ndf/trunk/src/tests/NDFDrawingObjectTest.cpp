/*
 * Serializes drawing objects to records and checks them from two sides: the length or exact bytes
 * of the body, and the object that the reader builds from the same record. Body strips the common
 * header so that expectations can count from the first body byte, while ReadBackAs gets the record
 * with its header. Expected lengths are written as sums in stream order, one term for each field
 * or group of fields. The path tests also feed in oversized paths and broken records, where the
 * right result is a refusal.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NdfObj/CNDFBrush.h"
#include "ndf/trunk/src/NdfObj/CNDFEffect.h"
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFGlyphOutline.h"
#include "ndf/trunk/src/NdfObj/CNDFPath.h"
#include "ndf/trunk/src/NdfObj/CNDFPen.h"
#include "ndf/trunk/src/NdfObj/CNDFRawData.h"
#include "ndf/trunk/src/NdfObj/CNDFRegion.h"
#include "ndf/trunk/src/NdfObj/CNDFRuler.h"
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"
#include "ndf/trunk/src/NdfObj/CNDFStrokeLineFormat.h"
#include "ndf/trunk/src/NdfObj/CNDFText.h"
#include "ndf/trunk/src/NdfObj/CNDFThreeDFormat.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// Body offsets in these tests start after nine bytes: one type byte, the four-byte record size at
// offset 1, and four more bytes.
constexpr size_t kHeader = 9;

// Serializes once and cuts off the header. The size check covers header and body together, so a
// writer that patches the size with just the body length fails here for each object type that
// passes through.
Bytes Body(CNDFIDObject& object)
{
    Bytes record = SerializeObject(object);
    EXPECT_EQ(GetU32(record, 1), record.size()) << "the header carries the whole record's size";
    return Bytes(record.begin() + kHeader, record.end());
}

// Writes the same path twice, once for the caller to inspect as a body and once to be parsed. The
// 0x20 attribute makes the path store both references, which the callers' fixed length of 15 bytes
// relies on.
std::vector<NDFControlPoint> RoundTrip(const std::vector<NDFControlPoint>& points, Bytes* body)
{
    CNDFPath path;
    path.SetAttributes(1, 0x20, 3, 0xAABBCCDD, 0x11223344);
    path.SetControlPoints(points);
    *body = Body(path);
    auto read = ReadBackAs<CNDFPath>(SerializeObject(path));
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed read
    // then yields an empty list, which cannot equal the points that went in.
    EXPECT_NE(read, nullptr);
    return read ? read->GetControlPoints() : std::vector<NDFControlPoint>{};
}

}  // namespace

TEST(NDFDrawingObjectTest, PathPacksPointsAndReadsThemBack)
{
    Bytes body;
    // Small steps cost one byte per point after the first.
    std::vector<NDFControlPoint> small = {{1000, 1000, 1}, {1003, 995, 2}, {996, 1002, 2}};
    // The steps are (3, -5) and (-7, 7), small enough for x and y to share one byte. The type
    // changes from 1 to 2 after the first point, giving two runs of two bytes each.
    EXPECT_EQ(RoundTrip(small, &body), small);
    // Three attribute bytes, two four-byte references, the 16-bit point count and the 16-bit byte
    // length of the run table.
    const size_t fixed = 3 + 4 + 4 + 2 + 2;
    EXPECT_EQ(body.size(), fixed + 4 /*runs*/ + 4 + 1 + 1);

    // x = -5 with a step of 200 takes the absolute one-byte form.
    std::vector<NDFControlPoint> absolute = {{195, 0, 0}, {-5, 0, 0}};
    // The step from 195 to -5 is -200, outside a signed byte, but -5 itself fits. The writer
    // therefore stores the coordinate and not the difference.
    EXPECT_EQ(RoundTrip(absolute, &body), absolute);
    // Runs are (count, flag) pairs, so fixed + 2 skips the first pair and + 1 skips the second
    // pair's count.
    EXPECT_EQ(body[fixed + 2 + 1], 0x10 | 0x40) << "second flag: x and y as absolute bytes";
    // 0xFB is -5 as a signed byte; the y byte follows it as the last one in the stream.
    EXPECT_EQ(body[body.size() - 2], 0xFB);

    // Far points, deltas of one byte, and coordinates beyond 16 bits wrap to their low 16 bits.
    std::vector<NDFControlPoint> far = {{-30000, 30000, 3}, {-29900, 29900, 3}, {20000, -20000, 4}};
    // The second point differs by (100, -100), which fits one byte each way. The third jumps by
    // 49,900 in x, too far even for a signed 16-bit step, so it has to be stored as a coordinate.
    EXPECT_EQ(RoundTrip(far, &body), far);
    std::vector<NDFControlPoint> wide = {{70000, 5, 0}};
    // 70000 is stored as 70000 - 65536 = 4464; the writer does not refuse such a point.
    EXPECT_EQ(RoundTrip(wide, &body)[0].x, 70000 - 65536);
}

TEST(NDFDrawingObjectTest, PathRunTableAndReferences)
{
    std::vector<NDFControlPoint> line(300);
    // Each step is (1, 1) and the type stays 0, so nothing but the run length limit can split the
    // runs.
    for (int i = 0; i < 300; ++i) line[i] = {i, i, 0};
    Bytes body;
    EXPECT_EQ(RoundTrip(line, &body), line);
    const size_t runs = 3 + 4 + 4 + 2 + 2;
    // A run count is one byte, so the 299 points after the first become 255 + 44. Three pairs of
    // two bytes make the table length 6, held in the last two fixed bytes.
    EXPECT_EQ(GetU16(body, runs - 2), 6u) << "first point alone, then (255, flag) and (44, flag)";
    EXPECT_EQ(Bytes(body.begin() + runs, body.begin() + runs + 6), (Bytes{1, 0x00, 255, 0xF0, 44, 0xF0}));

    CNDFPath empty;
    empty.SetAttributes(0, 0x10, 0, 7, 9);  // reference mode 1: no second reference
    // Three attributes, one reference and two zero 16-bit lengths make 11 bytes. The second
    // reference, 9, is dropped by the writer, and the reader fills in 0xFFFFFFFF for it.
    EXPECT_EQ(Body(empty), (Bytes{0, 0x10, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    auto read = ReadBackAs<CNDFPath>(SerializeObject(empty));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSecondReference(), 0xFFFFFFFFu);
    // The reported size is zero although the body takes 11 bytes, so this value cannot serve as a
    // record length for a path.
    EXPECT_EQ(empty.GetSerializeSize(), 0u);
}

// The point count and the run table's byte length are both 16-bit fields, and each can overflow on
// its own. The cases sit on both sides of each limit: 32,767 runs take 65,534 bytes and fit,
// 32,768 runs take 65,536 and do not.
TEST(NDFDrawingObjectTest, PathsBeyondTheirSixteenBitFieldsAreRefusedUnwritten)
{
    // Points a step apart pack into one byte each; alternating types make a run per point.
    auto pathOf = [](size_t count, bool alternating) {
        std::vector<NDFControlPoint> points(count);
        for (size_t i = 0; i < count; ++i) {
            // The remainder keeps x far below 32,768. A plain i would wrap to its low 16 bits in
            // the 65,535-point case and spoil the comparison after reading.
            points[i] = {static_cast<int32_t>(i % 1000), 0, static_cast<uint8_t>(alternating ? i % 2 : 0)};
        }
        return points;
    };
    struct Case {
        const char* what;
        size_t count;
        bool alternating;
        bool fits;
    };
    const Case cases[] = {
        {"largest run table", 32767, true, true},
        {"run table of 65,536 bytes", 32768, true, false},
        {"40,000 points of 80,000 bytes of runs", 40000, true, false},
        {"largest point count", 65535, false, true},
        {"point count of 65,536", 65536, false, false},
        {"70,000 points", 70000, false, false},
    };
    for (const Case& c : cases) {
        CNDFPath path;
        path.SetControlPoints(pathOf(c.count, c.alternating));
        CNDFMemArchive archive;
        // One byte is already in the archive before the path is written. If it is still the sole
        // byte after a refusal, the limits were checked before even the record header went out.
        archive << static_cast<uint8_t>(0xAB);
        EXPECT_EQ(path.SerializeToArchive(&archive), c.fits) << c.what;
        if (!c.fits) {
            EXPECT_EQ(archive.GetLength(), 1u) << c.what << ": nothing is written";
            continue;
        }
        auto read = ReadBackAs<CNDFPath>(SerializeObject(path));
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(read->GetControlPoints(), path.GetControlPoints()) << c.what;
    }
}

TEST(NDFDrawingObjectTest, MalformedPathStreamsAreRejected)
{
    // The second attribute is 0 here, so a single reference is laid out and each tail starts with
    // the point count at offset 16.
    const Bytes head = {1, 0, 0, 0, 0, 0, 0, 0, 0, /*attributes*/ 0, 0, 0, /*reference*/ 0, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes tail;  // N, R, run table, stream
    };
    // Each tail breaks one rule: the table length must be even because runs are pairs, the run
    // counts must cover all N points, the first point has no predecessor to take a step from,
    // packed x and y share a byte and need both flags, and an unpacked point needs four bytes.
    const Case cases[] = {
        {"odd run table", {2, 0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"runs short of N", {3, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"packed first point", {1, 0, 2, 0, 1, 0xF0, 0x88}},
        {"packed x without packed y", {2, 0, 4, 0, 1, 0, 1, 0x70, 0, 0, 0, 0, 0x88, 0x01}},
        {"stream cut short", {1, 0, 2, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes record = head;
        record.insert(record.end(), c.tail.begin(), c.tail.end());
        // The size is patched to match the assembled record, so that the refusal comes from the
        // path's own checks and not from a wrong header. The records are short enough for one byte
        // to hold it.
        record[1] = static_cast<uint8_t>(record.size());
        EXPECT_EQ(ReadBackObject(record), nullptr) << c.what;
    }
}

TEST(NDFDrawingObjectTest, PenBrushStringAndRegionBodies)
{
    CNDFPen user;
    // Both pens get the same 12 extra bytes. The one set up with 7 writes them after its eight
    // fixed bytes; the one with 6 leaves them out.
    user.SetPen({7, -1, {1, 2, 3, 4}, 3}, Bytes(12, 0xAB));
    EXPECT_EQ(Body(user).size(), 8u + 12u);
    CNDFPen plain;
    plain.SetPen({6, 0, {}, 3}, Bytes(12, 0xAB));
    EXPECT_EQ(Body(plain).size(), 8u);
    auto readPen = ReadBackAs<CNDFPen>(SerializeObject(user));
    ASSERT_NE(readPen, nullptr);
    EXPECT_TRUE(readPen->Compare(&user));
    // This size counts ten bytes for the fixed part where the body has eight, so it gives 31 for a
    // record of 29 bytes.
    EXPECT_EQ(user.GetSerializeSize(), 9u + 10u + 12u);

    // Pairs of brush kind and body length. The same fields are filled in for each kind, so the
    // differing lengths show that the kind byte selects what is written after it.
    const std::pair<uint8_t, size_t> brushes[] = {{4, 5}, {3, 6}, {2, 8}, {128, 9}, {5, 9}};
    for (auto [kind, length] : brushes) {
        CNDFBrush brush;
        brush.GetBrush() = {kind, {1, 2, 3, 4}, 0x01020304, {7, 8, 9}};
        EXPECT_EQ(Body(brush).size(), length) << int(kind);
        auto read = ReadBackAs<CNDFBrush>(SerializeObject(brush));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetBrush().byKind, kind);
    }

    CNDFStringObject empty;
    // An empty string is just the encoding byte and a four-byte count of zero, with no terminator.
    EXPECT_EQ(Body(empty).size(), 5u);
    const NDFWChar units[] = {'a', 'b', 'c'};
    const NDFWChar other[] = {'a', 'b', 'd'};
    CNDFStringObject wide, wideOther;
    wide.SetText(CNDFStringObject::kWideEncoding, units, 3);
    wideOther.SetText(CNDFStringObject::kWideEncoding, other, 3);
    // The count of 3 leaves out the terminator, yet two zero bytes follow the text: 1 + 4 + 3 * 2
    // + 2 = 13. Code that skips a string by its count must add them.
    EXPECT_EQ(Body(wide), (Bytes{1, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}));
    EXPECT_FALSE(wide.Compare(&wideOther));
    auto readString = ReadBackAs<CNDFStringObject>(SerializeObject(wide));
    ASSERT_NE(readString, nullptr);
    EXPECT_TRUE(readString->Compare(&wide));

    CNDFRegion region;
    region.SetEntries({1, 2, 3, 4, 5, 6, 7, 8});
    // Two bytes come before the entries, which take four bytes each: 8 * 4 = 32.
    EXPECT_EQ(Body(region).size(), 2u + 32u);
    auto readRegion = ReadBackAs<CNDFRegion>(SerializeObject(region));
    ASSERT_NE(readRegion, nullptr);
    EXPECT_TRUE(readRegion->Compare(&region));
}

TEST(NDFDrawingObjectTest, TextGlyphAndRawData)
{
    CNDFText run;
    NDFText block{};
    block.dwDeltaCount = 2;
    run.SetText(block, {5, 6});
    // SetText looks at the flag in the block it is given and drops the deltas without it, even
    // though the block's count says 2.
    EXPECT_TRUE(run.GetDeltas().empty()) << "deltas travel only with their flag";
    auto read = ReadBackAs<CNDFText>(SerializeObject(run));
    ASSERT_NE(read, nullptr);
    // The block was zeroed, yet these two fields come back as all ones. They are not carried in
    // this record, and the reader sets them to its defaults.
    EXPECT_EQ(read->GetText().dwRefP, 0xFFFFFFFFu);
    EXPECT_EQ(read->GetText().nValueS, -1);
    block.byFlags[6] = CNDFText::kDeltaFlag;
    // The text has to be set again after the flag changes, because the first call already
    // discarded the deltas.
    run.SetText(block, {5, 6});
    read = ReadBackAs<CNDFText>(SerializeObject(run));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDeltas(), (std::vector<int32_t>{5, 6}));

    CNDFGlyphOutline outline;
    outline.SetBuffer(1, Bytes(5, 0x33));
    EXPECT_EQ(Body(outline).size(), 2u + 2u + 12u + 5u);

    CNDFRawData raw;
    raw.SetData({1, 2, 3});
    auto readRaw = ReadBackAs<CNDFRawData>(SerializeObject(raw));
    ASSERT_NE(readRaw, nullptr);
    CNDFRawData fresh;
    fresh.SetData({1, 2, 3});
    // Compare therefore cannot confirm a round trip of raw data against a newly built object, even
    // when the bytes are equal.
    EXPECT_FALSE(readRaw->Compare(&fresh)) << "a read object has its stored size, a fresh one none";
}

TEST(NDFDrawingObjectTest, FillFormatBodies)
{
    CNDFFillFormat solid;
    solid.SetFillFormat({NDF_FILL_SOLID, 0.5f, {0xC8, 0xC8, 0xC8, 10}, 0, 0}, {});
    // A solid fill is the type byte, a four-byte float and the four bytes of B; a background fill
    // stops after the float.
    EXPECT_EQ(Body(solid).size(), 9u);
    CNDFFillFormat background;
    background.SetFillFormat({NDF_FILL_BACKGROUND, 0, {}, 0, 0}, {});
    EXPECT_EQ(Body(background).size(), 5u);

    const std::vector<NDFGradientStop> stops = {NDFGradientStop{1, 2, 3, 4, 5, 6, 7, 8}, NDFGradientStop{}};
    NDFFillFormat gradientBlock{NDF_FILL_GRADIENT, 0, {10, 11, 12, 13, 14, 15, 0}, 2.0f, 2};
    CNDFFillFormat gradient, twin;
    gradient.SetFillFormat(gradientBlock, stops);
    twin.SetFillFormat(gradientBlock, stops);
    const Bytes body = Body(gradient);
    // In order: type, first float, five bytes of B, second float, B3, stop count, and two stops of
    // eight bytes.
    EXPECT_EQ(body.size(), 1u + 4u + 5u + 4u + 1u + 4u + 16u);
    // B3 is missing from this group because it is written after the second float, at offset 1 + 4
    // + 5 + 4 = 14. A reader that takes B as one block would shift what follows.
    EXPECT_EQ(Bytes(body.begin() + 5, body.begin() + 10), (Bytes{10, 11, 12, 14, 15}));
    EXPECT_EQ(body[14], 13) << "B3 follows G";
    // The twin holds equal stops in a list of its own and still differs. The read-back check below
    // thus compares the stops by value instead of calling Compare.
    EXPECT_FALSE(gradient.Compare(&twin)) << "stop lists count by identity";
    EXPECT_TRUE(gradient.Compare(&gradient));
    auto read = ReadBackAs<CNDFFillFormat>(SerializeObject(gradient));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetStops(), stops);

    CNDFFillFormat picture;
    picture.SetFillFormat({NDF_FILL_PICTURE, 0, {}, 0, 0}, {});
    picture.SetPictureID(0x00100001);
    // The type and the float come first, then the picture ID with its low byte first: 0x00100001
    // becomes 1, 0, 0x10, 0.
    EXPECT_EQ(Body(picture), (Bytes{6, 0, 0, 0, 0, 1, 0, 0x10, 0}));
}

TEST(NDFDrawingObjectTest, LineFormatKindsAndArrowheads)
{
    const std::pair<uint8_t, size_t> kinds[] = {{2, 7}, {1, 4}, {3, 0}};
    for (auto [kind, kindBytes] : kinds) {
        CNDFStrokeLineFormat line;
        line.SetLineFormat({0, kind, 0, 0, 0, {}, 0, 0, 0}, {});
        // The eight leading bytes and the closing byte are common to the three kinds; the kind
        // decides how many bytes stand between them.
        EXPECT_EQ(Body(line).size(), 4u + 2u + 2u + kindBytes + 1u) << int(kind);
    }
    CNDFStrokeLineFormat arrows, same;
    arrows.SetLineFormat({1, 3, 0, 0, 9, {}, 1, 5, 6}, {1, 2, 3, 4, 5, 6});
    same.SetLineFormat({1, 3, 0, 0, 9, {}, 1, 5, 6}, {1, 2, 3, 4, 5, 6});
    const Bytes body = Body(arrows);
    // Arrowhead values 1 and 2 change places in the stream, and so do 4 and 5. The reader swaps
    // them back, which the comparison with the original order below confirms.
    EXPECT_EQ(Bytes(body.end() - 6, body.end()), (Bytes{2, 1, 3, 5, 4, 6}));
    EXPECT_EQ(body[6], 6) << "M2 before M1";
    auto read = ReadBackAs<CNDFStrokeLineFormat>(SerializeObject(arrows));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read->GetArrowhead(), (NDFLineArrowhead{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(arrows.Compare(&same));
    CNDFStrokeLineFormat bare, bareTwin;
    EXPECT_FALSE(bare.Compare(&bareTwin)) << "line formats without arrowheads are never equal";
}

TEST(NDFDrawingObjectTest, RulerEffectAndThreeDLayouts)
{
    CNDFRuler ruler;
    ruler.SetRuler(-1, {{1, 2}, {3, 4}}, {{1, 10}, {2, 20}, {3, 30}});
    // Each pair in the first list takes four bytes and each in the second takes three.
    // GetSerializeSize counts four for the second list as well, hence 12 instead of 9.
    EXPECT_EQ(Body(ruler).size(), 6u + 8u + 9u);
    EXPECT_EQ(ruler.GetSerializeSize(), 9u + 6u + 8u + 12u);
    auto readRuler = ReadBackAs<CNDFRuler>(SerializeObject(ruler));
    ASSERT_NE(readRuler, nullptr);
    EXPECT_TRUE(readRuler->Compare(&ruler));

    // The base length is measured on a default effect, so the cases below depend just on what a
    // kind adds. The temporary pointer keeps the object alive until the full expression ends.
    const size_t effectFixed = Body(*std::make_unique<CNDFEffect>()).size();
    const std::pair<int32_t, size_t> kinds[] = {{106, 4}, {104, 4}, {101, 0}};
    // Both values are set for each kind, so the last four bytes show which one was chosen: 106
    // writes the float, 1.5 being 0x3FC00000, 104 writes the integer, and 101 writes neither.
    for (auto [kind, extra] : kinds) {
        CNDFEffect effect;
        effect.GetEffect().nEffectKind = kind;
        effect.GetEffect().fEffectValue = 1.5f;
        effect.GetEffect().nEffectValue = 7;
        const Bytes body = Body(effect);
        EXPECT_EQ(body.size(), effectFixed + extra) << kind;
        if (kind == 106) {
            EXPECT_EQ(GetU32(body, body.size() - 4), 0x3FC00000u);
        }
        if (kind == 104) {
            EXPECT_EQ(GetU32(body, body.size() - 4), 7u);
        }
    }

    CNDFThreeDFormat threeD;
    NDFThreeDFormat& block = threeD.GetBlock();
    block.nW[0] = 0x01010101;
    block.nW[3] = 0x04040404;
    block.byZ = 0x5A;
    block.nValue19 = 0x1234;
    const Bytes body = Body(threeD);
    // Offsets count back from the end: one byte for Z, the four 32-bit values of W before it (16 +
    // 1 = 17), and the 16-bit value two bytes further on, at 19.
    EXPECT_EQ(body.back(), 0x5A);
    EXPECT_EQ(GetU32(body, body.size() - 5), 0x04040404u);
    EXPECT_EQ(GetU32(body, body.size() - 17), 0x01010101u);
    EXPECT_EQ(GetU16(body, body.size() - 19), 0x1234u);
}
