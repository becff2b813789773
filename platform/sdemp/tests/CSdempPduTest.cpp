/*
 * Checks the wire form of the PDUs in both directions against byte strings that Python's struct
 * module packs, so the expected layout does not come from the code under test. Encoded and Decoded
 * wrap the two directions and look after the message blocks; a PDU that Decoded returns belongs to
 * the caller, who must release its reference. Input that is cut short, has an unknown type or
 * carries a count larger than its bytes must give an error and no PDU. The client PDUs at the end
 * decode from a plain buffer instead of a block chain and are held by unique_ptr.
 */
#include "platform/sdemp/CSdempPdu.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "testing/PythonBytes.h"

namespace {

// The block is a local, so blocks that Encode linked behind it are detached and destroyed on their
// own. That happens after Bytes has read the whole chain; the other way round the linked payload
// would be missing from the result.
std::string Encoded(CSdempPdu& aPdu, int* aResult = nullptr) {
  CRtMessageBlock block(aPdu.GetLength());
  const int ret = aPdu.Encode(block);
  if (aResult) *aResult = ret;
  std::string bytes = Bytes(&block);
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  return bytes;
}

// Decodes the bytes; the PDU (or null) and the result.
std::pair<int, CSdempPdu*> Decoded(const std::string& aBytes, CDempIncomingStreamChannelMgr* aChannels = nullptr) {
  CRtMessageBlock* chain = NewChain(aBytes);
  CSdempPdu* pdu = nullptr;
  const int ret = CSdempPdu::DecodePdu(*chain, pdu, aChannels);
  // The input is gone before any test looks at the PDU, so a PDU that keeps payload needs its own
  // hold on it.
  chain->DestroyChained();
  return {ret, pdu};
}

// Each case goes through encode, decode and encode again, so a field that is lost or misread in
// decoding shows up as a difference in the second encoding. The "<" in the layouts means
// little-endian without padding: the kickout takes 1 + 8 + 4 = 13 bytes.
TEST(CSdempPduTest, FixedLayoutsMatchTheTables) {
  CSdempPduKickout kickout(1, 203);
  CSdempPduTimeSyncResponse response(0x1234, 7, 0xA0B0C0D0);
  CSdempPduSetBufferSize setSize(3, "/v", 65536);
  CSdempPduActionLog log("t", "k", "a", "i", 0xBEEF);
  CSdempPduClientDBQuery query(9, "q?", 77);
  CSdempPduDeleteConf deleteConf(1, "12-34");
  CSdempPduReduceBufferSize reduce(1000, 0);
  CSdempPduDataSubscribe subscribe(1, "/p");
  CSdempPduBufferFullIndication full("/f");
  CSdempMeetingClose close(5);
  struct Case {
    CSdempPdu* pdu;
    const char* layout;
  } cases[] = {
      {&kickout, "struct.pack('<BQI', 15, 1, 203)"},
      {&response, "struct.pack('<BHQI', 4, 0x1234, 7, 0xA0B0C0D0)"},
      {&setSize, "struct.pack('<BBIH2s', 7, 3, 65536, 2, b'/v')"},
      {&log, "struct.pack('<BH1sH1sH1sH1sH', 12, 1, b't', 1, b'k', 1, b'a', 1, b'i', 0xBEEF)"},
      {&query, "struct.pack('<BIQH2s', 14, 9, 77, 2, b'q?')"},
      {&deleteConf, "struct.pack('<BBH5s', 9, 1, 5, b'12-34')"},
      {&reduce, "struct.pack('<BIB', 11, 1000, 0)"},
      {&subscribe, "struct.pack('<BBH2s', 10, 1, 2, b'/p')"},
      {&full, "struct.pack('<BH2s', 8, 2, b'/f')"},
      {&close, "struct.pack('<BI', 16, 5)"},
  };
  for (const Case& c : cases) {
    const std::string expected = PythonBytes(c.layout);
    EXPECT_EQ(expected.size(), c.pdu->GetLength()) << c.layout;
    EXPECT_EQ(expected, Encoded(*c.pdu)) << c.layout;
    auto [ret, back] = Decoded(expected);
    // An assert, because back is null after a failure and is dereferenced next.
    ASSERT_EQ(RT_OK, ret) << c.layout;
    EXPECT_EQ(expected, Encoded(*back)) << c.layout;
    back->ReleaseReference();
    // Every field cut short is refused.
    for (size_t cut = 1; cut < expected.size(); ++cut) {
      // Cuts start at one byte, since empty input gives RT_ERROR_PARTIAL_DATA instead. For the
      // 13-byte kickout they run from 1 to 12.
      auto [shortRet, none] = Decoded(expected.substr(0, cut));
      EXPECT_EQ(RT_ERROR_FAILURE, shortRet) << c.layout << " cut at " << cut;
      EXPECT_EQ(nullptr, none);
    }
  }
}

TEST(CSdempPduTest, UnknownTypesAndEmptyInputAreRefused) {
  // No bytes at all means that more may come; a type byte that is not known is a failure whatever
  // follows it.
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, Decoded("").first);
  for (int type : {0, 5, 6, 18, 255}) {
    auto [ret, pdu] = Decoded(std::string(1, static_cast<char>(type)) + "abc");
    EXPECT_EQ(RT_ERROR_FAILURE, ret) << type;
    EXPECT_EQ(nullptr, pdu);
  }
}

TEST(CSdempPduTest, TextsAreBoundedWhenWritten) {
  // The longest text that is written has 32766 bytes, well below what the 16-bit length field
  // could express. One byte more makes Encode fail.
  CSdempPduDataSubscribe fits(0, std::string(32766, 'p'));
  int ret = -1;
  Encoded(fits, &ret);
  EXPECT_EQ(RT_OK, ret);
  CSdempPduDataSubscribe tooLong(0, std::string(32767, 'p'));
  Encoded(tooLong, &ret);
  EXPECT_EQ(RT_ERROR_FAILURE, ret);
}

TEST(CSdempPduTest, ModifyRequestCarriesWholeUpdatesOnly) {
  CSdempPduModifyRequest empty(0x0102, {}, nullptr);
  // The head takes five bytes: the type, a 16-bit number and a 16-bit count of updates. The next
  // check stops in the middle of the count.
  EXPECT_EQ(PythonBytes("struct.pack('<BHH', 2, 0x0102, 0)"), Encoded(empty));
  EXPECT_EQ(RT_ERROR_FAILURE, Decoded(PythonBytes("struct.pack('<BHB', 2, 1, 0)")).first);

  SdempDataPtr first = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/a", "12345");
  SdempDataPtr second = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/f");
  CSdempPduModifyRequest request(7, {first, second}, nullptr);
  const std::string bytes = Encoded(request);
  auto [ret, pdu] = Decoded(bytes);
  ASSERT_EQ(RT_OK, ret);
  // The cast is unchecked and relies on type byte 2 decoding to this class.
  auto* back = static_cast<CSdempPduModifyRequest*>(pdu);
  ASSERT_EQ(2u, back->updates.size());
  EXPECT_EQ("12345", Bytes(back->updates[0]->param_bs));
  EXPECT_EQ("/f", back->updates[1]->path);
  pdu->ReleaseReference();
  // An update cut anywhere refuses the whole request, so no part of it is applied.
  for (size_t cut = 5; cut < bytes.size(); ++cut) EXPECT_EQ(RT_ERROR_FAILURE, Decoded(bytes.substr(0, cut)).first) << cut;
  // A count the received bytes cannot hold is refused before anything is reserved for it.
  EXPECT_EQ(RT_ERROR_FAILURE, Decoded(PythonBytes("struct.pack('<BHH', 2, 0, 0xFFFF)") + std::string(20, 'x')).first);
}

TEST(CSdempPduTest, ClientDataKeepsEverythingBehindTheType) {
  // A type byte with nothing behind it is valid and leaves the payload null, not an empty block.
  auto [ret, pdu] = Decoded(std::string(1, 13));
  ASSERT_EQ(RT_OK, ret);
  EXPECT_EQ(nullptr, static_cast<CSdempPduClientData*>(pdu)->payload);
  pdu->ReleaseReference();
  auto [ret2, pdu2] = Decoded(std::string(1, 13) + "payload");
  ASSERT_EQ(RT_OK, ret2);
  EXPECT_EQ("payload", Bytes(static_cast<CSdempPduClientData*>(pdu2)->payload));
  // The copy is built from the payload of pdu2, which is therefore released only after the copy
  // has been encoded.
  CSdempPduClientData copy(static_cast<CSdempPduClientData*>(pdu2)->payload);
  EXPECT_EQ(std::string(1, 13) + "payload", Encoded(copy));
  pdu2->ReleaseReference();
}

TEST(CSdempClientPduTest, DecodesInPlaceAndRefusesFieldsPastTheEnd) {
  // The decoder gets a pointer into the string, so a PDU may be good only as long as its input.
  // Inputs whose PDU is read later are therefore named variables, not temporaries.
  auto decode = [](const std::string& bytes) {
    return std::unique_ptr<CSdempClientPdu>(
        CSdempClientPdu::DecodeClientPdu(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
  };
  EXPECT_EQ(nullptr, decode(""));
  EXPECT_EQ(nullptr, decode("h1234"));
  const std::string five = PythonBytes("struct.pack('<cI', b'j', 600)");
  auto remain = decode(five);
  ASSERT_TRUE(remain);
  EXPECT_EQ('j', remain->GetType());
  EXPECT_EQ(600u, static_cast<CSdempClientPduMeetingTimeRemain*>(remain.get())->remain);
  EXPECT_TRUE(decode(five + "xy"));  // trailing bytes are tolerated
  const std::string chat = PythonBytes("struct.pack('<cH3s', b'f', 3, b'hey')");
  auto chatPdu = decode(chat);
  ASSERT_TRUE(chatPdu);
  // Counts that run past the end, and a result text without its zero, give no PDU and no throw.
  for (const char* hostile : {"struct.pack('<cH3s', b'f', 9, b'hey')", "struct.pack('<cB', b'g', 200)",
                              "struct.pack('<cIB2s', b'i', 1, 2, b'ok')", "struct.pack('<cH', b'j', 1)"})
    EXPECT_EQ(nullptr, decode(PythonBytes(hostile))) << hostile;
  // The count of 3 includes the closing zero, which lets the result be read as a C string in
  // place. The doubled backslash leaves the escape for Python to resolve.
  const std::string resultBytes = PythonBytes("struct.pack('<cIB3s', b'i', 1, 3, b'ok\\0')");
  auto result = decode(resultBytes);
  ASSERT_TRUE(result);
  EXPECT_STREQ("ok", reinterpret_cast<const char*>(static_cast<CSdempClientPduDBQueryResult*>(result.get())->result));
}

TEST(CSdempClientPduTest, MessageDataIsBuiltAndRefusedWhenTooLong) {
  const unsigned char message[] = {'h', 'i'};
  // A null path is written as length 0 with no bytes, not even a zero.
  CSdempClientPduMessageData noPath(nullptr, message, 2);
  EXPECT_EQ(PythonBytes("struct.pack('<cBH2s', b'g', 0, 2, b'hi')"),
            std::string(reinterpret_cast<const char*>(noPath.GetBuffer()), noPath.GetLength()));
  CSdempClientPduMessageData withPath("/p", message, 2);
  // The path length counts the closing zero: "/p" gives 3.
  EXPECT_EQ(PythonBytes("struct.pack('<cB3sH2s', b'g', 3, b'/p\\0', 2, b'hi')"),
            std::string(reinterpret_cast<const char*>(withPath.GetBuffer()), withPath.GetLength()));
  // 255 characters and the closing zero make 256, one more than the one-byte length can hold. The
  // constructor reports this only through a length of 0.
  const std::string longPath = "/" + std::string(254, 'x');
  CSdempClientPduMessageData tooLong(longPath.c_str(), message, 2);
  EXPECT_EQ(0u, tooLong.GetLength());
}

}  // namespace
