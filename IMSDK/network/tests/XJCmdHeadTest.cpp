/*
 * Checks the 16-byte head that precedes a command body: the bytes it writes, the values it reads
 * back, and which codes count as file transfer. Heads are filled through setters, written with
 * toBuffer and read again by both parsing routes.
 */
#include "IMSDK/network/XJCmdHead.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(XJCmdHeadTest, NewHeadWritesSixteenBytesWithZerosAroundTheRandomByte) {
    XJCmdHead head;
    const std::string bytes = head.toBuffer().toBytes();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(bytes[8], '\x10');
    // This byte is random, so it can only be compared with the head's own getter.
    EXPECT_EQ(static_cast<uint8_t>(bytes[9]), head.protocolVer());
    EXPECT_EQ(bytes.substr(10, 3), std::string(3, '\0'));
    EXPECT_EQ(bytes.substr(14, 2), std::string(2, '\0'));
}

// Two heads may draw equal bytes by chance; sixteen equal draws are practically impossible.
TEST(XJCmdHeadTest, ProtocolVerIsDrawnAnewForEachHead) {
    std::set<uint8_t> seen;
    for (int i = 0; i < 16; ++i) {
        seen.insert(XJCmdHead().protocolVer());
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST(XJCmdHeadTest, FieldsSurviveTheWireBigEndianWithSignedCode) {
    XJCmdHead head;
    head.setCmdLength(0x01020304);
    head.setCmdOrder(-2);
    head.setProtocolVer(200);
    // 0x8001 is 32769 unsigned and comes back as 32769 - 65536 = -32767 in the signed field.
    head.setCmdCode(static_cast<int16_t>(0x8001));  // above 32767 on the wire
    head.setCmdStatus(3);
    head.setEncryptType(2);
    const std::string bytes = head.toBuffer().toBytes();
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\x02\x03\x04\xff\xff\xff\xfe", 8));
    EXPECT_EQ(bytes.substr(10, 2), std::string("\x80\x01", 2));

    XJCmdHead parsed;
    parsed.parseBuffer(head.toBuffer());
    const auto received = XJCmdHead::fromBuffer(head.toBuffer());
    for (const XJCmdHead* back : {&parsed, received.get()}) {
        EXPECT_EQ(back->cmdLength(), 0x01020304);
        EXPECT_EQ(back->cmdOrder(), -2);
        EXPECT_EQ(back->headLength(), 16);
        EXPECT_EQ(back->protocolVer(), 200);
        EXPECT_EQ(back->cmdCode(), -32767);
        EXPECT_EQ(back->cmdStatus(), 3);
        EXPECT_EQ(back->encryptType(), 2);
    }
}

TEST(XJCmdHeadTest, FieldsBeyondAShortBufferReadAsZero) {
    // Six bytes hold the whole length, 0x15 = 21, but only half of the order. The head length
    // reads 0 here, not the 16 of a new head.
    const auto head = XJCmdHead::fromBuffer(XJDataBuffer(std::string("\x00\x00\x00\x15\x00\x00", 6)));
    EXPECT_EQ(head->cmdLength(), 21);
    EXPECT_EQ(head->cmdOrder(), 0);
    EXPECT_EQ(head->headLength(), 0);
    EXPECT_EQ(head->protocolVer(), 0);
    EXPECT_EQ(head->cmdCode(), 0);
    EXPECT_EQ(head->encryptType(), 0);
}

TEST(XJCmdHeadTest, FileTransferCommandsAreTheCodes624To630) {
    // Both ends of the range belong to it, so 623 and 631 are the nearest codes outside.
    const std::pair<int16_t, bool> cases[] = {{623, false}, {624, true}, {627, true}, {630, true}, {631, false}, {8, false}};
    for (const auto& [code, expected] : cases) {
        XJCmdHead head;
        head.setCmdCode(code);
        EXPECT_EQ(head.isFileTranCmd(), expected) << code;
    }
}

}  // namespace
