/*
 * Checks the file transfer commands in both directions: the bodies that requests write, and the
 * offsets, sizes and status that replies yield. Requests are rows of a golden table run through
 * one parameterised test. Replies are built from body text and then probed with file sizes at and
 * around the limits, since offsets and sizes come from the server and decide where a download
 * writes.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestFCC.h"
#include "IMSDK/command/XJRequestFDD.h"
#include "IMSDK/command/XJRequestFGT.h"
#include "IMSDK/command/XJRequestFOK.h"
#include "IMSDK/command/XJRequestFST.h"
#include "IMSDK/command/XJRequestFUP.h"
#include "IMSDK/command/XJResponseFDD.h"
#include "IMSDK/command/XJResponseFIF.h"
#include "IMSDK/command/XJResponseFST.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// The head line of these bodies is empty, so each starts with a newline. Prop lines are sorted
// before comparison, so their order in a row doesn't matter. A row without setSsid expects no
// _ssid_ line.
const RequestCase kFileRequests[] = {
    {"FUP of an empty file",
     [] {
         auto p = std::make_shared<XJParamsFUP>();
         // The space in the name must appear as %20 in the written body.
         p->setFname("a b.txt");
         p->setFguid("F1");
         p->setFsize("0");
         p->setFmd5("d41d8cd98f00b204e9800998ecf8427e");
         p->setSsid("s1");
         return XJRequest::make<XJRequestFUP>(p);
     },
     624, "\nfname:a%20b.txt\nfguid:F1\nfmd5:d41d8cd98f00b204e9800998ecf8427e\nfsize:0\n_ssid_:s1\n\n"},
    {"FDD third block",
     [] {
         auto p = std::make_shared<XJParamsFDD>();
         p->setFguid("F1");
         // Offset 8192 is two blocks of 4096 bytes, so this is the third one. The data follows the
         // blank line unescaped, and its length is written as an extra prop.
         p->setFpointer(8192);
         p->setFbytes(4096);
         p->setData(std::string(4096, 'x'));
         p->setSsid("s1");
         return XJRequest::make<XJRequestFDD>(p);
     },
     625, "\nfguid:F1\nfpointer:8192\nfbytes:4096\n_ssid_:s1\ncontent-length:4096\n\n" + std::string(4096, 'x') + "\n"},
    {"FDD without data",
     [] {
         // Offset and byte count are written as 0 when they aren't set, but without data there is
         // no content-length line and no content.
         auto p = std::make_shared<XJParamsFDD>();
         p->setFguid("F1");
         return XJRequest::make<XJRequestFDD>(p);
     },
     625, "\nfguid:F1\nfpointer:0\nfbytes:0\n\n"},
    {"FGT",
     [] {
         auto p = std::make_shared<XJParamsFGT>();
         p->setFguid("F1");
         p->setSsid("s1");
         return XJRequest::make<XJRequestFGT>(p);
     },
     626, "\nfguid:F1\n_ssid_:s1\n\n"},
    {"FST from the start",
     [] {
         // The offset isn't set and is still written, as fpoint:0.
         auto p = std::make_shared<XJParamsFST>();
         p->setFguid("F1");
         p->setSfguid("F1");
         p->setSsid("s1");
         return XJRequest::make<XJRequestFST>(p);
     },
     627, "\nfguid:F1\nsfguid:F1\nfpoint:0\n_ssid_:s1\n\n"},
    {"FOK",
     [] {
         auto p = std::make_shared<XJParamsFOK>();
         p->setFguid("F1");
         p->setSfguid("F1");
         p->setFerror("0");
         p->setSsid("s1");
         return XJRequest::make<XJRequestFOK>(p);
     },
     628, "\nfguid:F1\nsfguid:F1\nferror:0\n_ssid_:s1\n\n"},
    {"FCC",
     [] {
         auto p = std::make_shared<XJParamsFCC>();
         p->setFguid("F1");
         p->setFerror("3");
         return XJRequest::make<XJRequestFCC>(p);
     },
     629, "\nfguid:F1\nferror:3\n\n"},
};

class FileRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(FileRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, FileRequestTest, ::testing::ValuesIn(kFileRequests), CaseName());

TEST(FileParamsTest, BlockIsAvailableOnlyWithData) {
    XJParamsFDD params;
    EXPECT_FALSE(params.isAvailable());
    // Setting an empty block is the same as setting none.
    params.setData("");
    EXPECT_FALSE(params.isAvailable());
    params.setData("x");
    EXPECT_TRUE(params.isAvailable());
}

TEST(FileReplyTest, BlockIsCheckedAgainstTheFileSize) {
    auto block = parse<XJResponseFDD>(receive("\nfguid:f1\nfpointer:4096\ncontent-length:4\n\nabcd\n", 625));
    // Stops the test here if there is no block, since the following lines dereference it.
    ASSERT_TRUE(block->data());
    EXPECT_EQ(block->data()->fguid(), "f1");
    EXPECT_EQ(block->data()->pos(), 4096);
    EXPECT_EQ(block->data()->blockData(), "abcd");
    // The block holds 4 bytes, so at 4096 it ends at 4100 and fits a file of that size but not one
    // of 4099. A negative offset never fits. At INT64_MAX the sum of offset and length would
    // overflow, and the check must still answer false.
    const struct {
        int64_t pos;
        uint64_t fileSize;
        bool fits;
    } cases[] = {{4096, 4100, true}, {4096, 4099, false}, {-1, 4100, false}, {0, 0, false},
                 {INT64_MAX, INT64_MAX, false}, {0, 4, true}};
    for (const auto& c : cases) {
        block->data()->setPos(c.pos);
        EXPECT_EQ(block->data()->liesWithinFileOfSize(c.fileSize), c.fits) << c.pos << " in " << c.fileSize;
    }
    EXPECT_EQ(parse<XJResponseFDD>(receive("1\n\n", 625, 1))->data(), nullptr);
}

TEST(FileReplyTest, StartOffsetIsCheckedAgainstTheFileSize) {
    auto start = parse<XJResponseFST>(receive("\nfguid:F1\nfpointer:1048576\n\n", 627));
    EXPECT_EQ(start->fguid(), "F1");
    EXPECT_EQ(start->point(), 1048576);
    // An offset equal to the file size is accepted, as it leaves nothing to send; one byte less in
    // the file makes it invalid.
    EXPECT_TRUE(start->pointLiesWithinFileOfSize(1048576));
    EXPECT_FALSE(start->pointLiesWithinFileOfSize(1048575));
    // The reply's offset is read from fpointer. The name fpoint, which the request writes, is
    // ignored here and leaves the offset at 0.
    EXPECT_EQ(parse<XJResponseFST>(receive("\nfpoint:7\n\n", 627))->point(), 0);
    auto negative = parse<XJResponseFST>(receive("\nfpointer:-2\n\n", 627));
    EXPECT_FALSE(negative->pointLiesWithinFileOfSize(100));
}

TEST(FileReplyTest, InformationKeepsStatusAndFullSize) {
    // The size is larger than 32 bits can hold (4294967295), so it would come out wrong if it were
    // narrowed on the way. The name is unescaped from a%20b to "a b".
    auto info = parse<XJResponseFIF>(
        receive("\nferror:-1\nfguid:F1\nfmd5:abc\nfname:a%20b\nfsize:5000000000\n\n", 630))->fileInfo();
    EXPECT_EQ(info->fstatus(), XJFileInfo::FILE_NOT_EXIST());
    EXPECT_EQ(info->fguid(), "F1");
    EXPECT_EQ(info->fmd5(), "abc");
    EXPECT_EQ(info->fname(), "a b");
    EXPECT_EQ(info->fsize(), 5000000000u);
    EXPECT_EQ(parse<XJResponseFIF>(receive("2\n\n", 630, 1))->fileInfo(), nullptr);
}

// A download writes what the size lets it: a size that is no plain number, such as -1 read as
// 2^64-1, would let a server create a file of any size.
TEST(FileReplyTest, AFileOfferedWithoutAPlainSizeGivesNoInformation) {
    // A present file (ferror:0) needs a size made of digits alone and no larger than
    // 9223372036854775807; one more is refused, as are signs, spaces, trailing letters and a
    // missing size. With ferror -1 or -2 the information is given anyway, and an unusable size
    // reads as 0.
    const struct {
        const char* props;
        bool informs;
    } cases[] = {{"ferror:0\nfsize:0", true},         {"ferror:0\nfsize:9223372036854775807", true},
                 {"ferror:0\nfsize:-1", false},       {"ferror:0\nfsize:12ab", false},
                 {"ferror:0\nfsize:+5", false},       {"ferror:0\nfsize: 5", false},
                 {"ferror:0", false},                  {"ferror:0\nfsize:9223372036854775808", false},
                 {"ferror:-1", true},                  {"ferror:-2\nfsize:-1", true}};
    for (const auto& c : cases) {
        const auto info = parse<XJResponseFIF>(receive("\nfguid:F1\n" + std::string(c.props) + "\n\n", 630))->fileInfo();
        EXPECT_EQ(info != nullptr, c.informs) << c.props;
        // A file that is not there needs no size: its status still reaches the user.
        if (info && info->fstatus() != XJFileInfo::FILE_EXIST()) EXPECT_EQ(info->fsize(), 0u) << c.props;
    }
}

}  // namespace
