/*
 * Pins down the byte layout of the stream operators and how they fail. Writing and reading go
 * through streams over one message block, and reading uses the block's content up. Failures do not
 * throw: they stay in a result kept separately for writing and for reading, so a chain of
 * operators can be checked once at its end.
 */
#include "platform/network/RtByteStream.h"

#include <gtest/gtest.h>

#include <string>

#include "LogTestSupport.h"
#include "platform/network/RtMessageBlock.h"

using CRtByteStream = CRtByteStreamT<CRtMessageBlock>;

TEST(RtByteStream, IntegersGoLeastSignificantByteFirstAndReadBack) {
  LogSandbox box;
  CRtMessageBlock block(64);
  CRtByteStream out(block);
  out << uint8_t(0x01) << int16_t(-2) << uint32_t(0x04030201) << int64_t(-3) << CRtString("hi");
  ASSERT_TRUE(out.IsGood());
  // The 19 bytes are 1 + 2 + 4 + 8 for the numbers, a two-byte text length and the two letters.
  // The explicit size is needed because of the zero byte in the length.
  EXPECT_EQ(std::string("\x01\xfe\xff\x01\x02\x03\x04\xfd\xff\xff\xff\xff\xff\xff\xff\x02\x00hi", 19),
            block.FlattenChained());

  CRtByteStream in(block);
  uint8_t a = 0;
  int16_t b = 0;
  uint32_t c = 0;
  int64_t d = 0;
  CRtString text;
  in >> a >> b >> c >> d >> text;
  ASSERT_TRUE(in.IsGood());
  EXPECT_EQ(0x01, a);
  EXPECT_EQ(-2, b);
  EXPECT_EQ(0x04030201u, c);
  EXPECT_EQ(-3, d);
  EXPECT_EQ("hi", text);
  EXPECT_EQ(0u, block.GetChainedLength());
}

TEST(RtByteStream, TextLengthsUpTo32766AreTaken) {
  LogSandbox box;
  CRtMessageBlock block(40000);
  CRtByteStream stream(block);
  std::string longest(32766, 'x');
  stream.WriteString(longest.data(), longest.size());
  ASSERT_TRUE(stream.IsGood());
  // 32766 is 0x7ffe, stored low byte first.
  EXPECT_EQ(std::string("\xfe\x7f"), block.FlattenChained().substr(0, 2));

  for (uint64_t tooLong : {32767ull, 70000ull}) {
    CRtMessageBlock other(8);
    CRtByteStream refused(other);
    std::string text(tooLong, 'y');
    refused.WriteString(text.data(), text.size());
    EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, refused.GetResultWrite()) << tooLong;
    // A refused text must not leave even its length behind, or a reader would take it for a valid
    // one.
    EXPECT_EQ(0u, other.GetChainedLength()) << tooLong;
  }
  CRtString back;
  stream >> back;
  EXPECT_EQ(longest, back);
}

TEST(RtByteStream, FirstFailureStopsEveryLaterCall) {
  LogSandbox box;
  CRtMessageBlock block(5);
  CRtByteStream stream(block);
  stream << uint32_t(1) << uint16_t(2);  // the second does not fit
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, stream.GetResultWrite());
  stream << uint8_t(3);  // would fit, but the stream has stopped writing
  EXPECT_EQ(5u, block.GetChainedLength());

  uint64_t first = 0;
  stream >> first;  // only five bytes are there
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, stream.GetResultRead());
  uint8_t later = 0;
  stream >> later;
  // A read after the failure leaves its target untouched, so the 0 set above remains.
  EXPECT_EQ(0, later);
}

TEST(RtByteStream, TextWithAnImpossibleLengthIsRefusedAndLeftAlone) {
  LogSandbox box;
  CRtMessageBlock block(8);
  // The length reads as 0x7fff, or 32767, one above the longest allowed. The literal is split
  // because "abc" would otherwise be taken as further hex digits of the escape.
  block.Write("\xff\x7f" "abc", 5);
  CRtByteStream stream(block);
  CRtString text = "kept";
  stream >> text;
  EXPECT_EQ(RT_ERROR_OUT_OF_MEMORY, stream.GetResultRead());
  EXPECT_EQ("kept", text);

  CRtMessageBlock shortText(8);
  // Here the length 5 is allowed but only three letters follow, so the error is missing data
  // rather than a bad length.
  shortText.Write("\x05\x00" "abc", 5);
  CRtByteStream truncated(shortText);
  truncated >> text;
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, truncated.GetResultRead());
  EXPECT_EQ("kept", text);
}
