/*
 * Checks the wire form of the server PDUs against bytes packed by Python's struct module, where
 * "<" means little-endian without padding. Encoded and Decoded carry the tests and hold
 * expectations of their own on length, result and reference count. The remaining tests send every
 * listed type through a round trip and feed the decoder short, unknown and overstated messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/network/RtLog.h"
#include "platform/serverpdu/AIOServerPduDecoder.h"
#include "platform/serverpdu/ApplicationDataPdu.h"
#include "platform/serverpdu/ClientJoinConferenceRequest.h"
#include "platform/serverpdu/ClientJoinConferenceResponse.h"
#include "platform/serverpdu/CreateMeeting.h"
#include "platform/serverpdu/GwPingResuqestEx.h"
#include "platform/serverpdu/GwReportConference.h"
#include "platform/serverpdu/RegisterServerPdu.h"
#include "platform/serverpdu/UnRegisterServerPdu.h"
#include "testing/PythonBytes.h"

namespace {
std::string Encoded(CAIOPduBase& pdu) {
  // The block has exactly GetLength bytes, so a length that is too large shows up as unused space
  // below.
  CRtMessageBlock block(pdu.GetLength());
  EXPECT_EQ(RT_OK, pdu.Encode(block));
  EXPECT_EQ(0u, block.GetTopLevelSpace()) << "GetLength is what Encode writes";
  return block.FlattenChained();
}

// Decodes the bytes; returns the result and hands the PDU (if any) to the check.
RtResult Decoded(const std::string& bytes, const std::function<void(CAIOPduBase&)>& check = {}) {
  // DONT_DELETE leaves the bytes with the caller's string, which outlives the block.
  CRtMessageBlock block(uint32_t(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE, uint32_t(bytes.size()));
  CAIOPduBase* pdu = nullptr;
  const RtResult result = CAIOServerPduDecoder::DecodePdu(block, pdu);
  EXPECT_EQ(result == RT_OK, pdu != nullptr);
  if (pdu) {
    // The decoder hands over a single reference, given up after the check, so a check must not
    // keep the PDU.
    EXPECT_EQ(1u, pdu->GetReference());
    if (check) check(*pdu);
    pdu->ReleaseReference();
  }
  return result;
}

TEST(ServerPduTest, JoinExchangeMatchesTheLayoutTable) {
  const std::vector<std::string> golden = PythonBytes({
      "struct.pack('<HIH1sH3sHH', 20001, 7, 1, b'a', 3, b'1-2', 0, 5)",
      "struct.pack('<HIBH', 20002, 0, 0, 0)",
      "struct.pack('<HIBHH8sHBH5sHB', 20002, 50, 9, 2, 8, b'10.0.0.1', 443, 2, 5, b'host6', 80, 1)",
  });
  CClientJoinConferenceRequest request(7, "a", "1-2", "", 5);
  EXPECT_EQ(golden[0], Encoded(request));

  CClientJoinConferenceResponse empty;
  // Two bytes of type, four of result, one single byte and two for the address count make 9.
  EXPECT_EQ(9u, empty.GetLength());
  EXPECT_EQ(golden[1], Encoded(empty));

  EXPECT_EQ(RT_OK, Decoded(golden[2], [](CAIOPduBase& pdu) {
              ASSERT_EQ(CClientJoinConferenceResponse::kType, pdu.GetType());
              auto& response = static_cast<CClientJoinConferenceResponse&>(pdu);
              EXPECT_EQ(50u, response.result);
              // Each address travels as a u16 text length, the text, a u16 port and a one-byte
              // type; the byte 9 before the count is not checked here.
              EXPECT_EQ((ServerAddrList{{"10.0.0.1", 443, 2}, {"host6", 80, 1}}), response.data_servers);
            }));
}

TEST(ServerPduTest, UnusualLayoutsMatchTheirTables) {
  const std::vector<std::string> golden = PythonBytes({
      "struct.pack('<HHHH1sHIIIIIHH', 10001, 0, 0, 1, b'h', 9, 2, 0, 0, 0, 4, 0, 0)",
      "struct.pack('<HIH1sHHIIIBQIHH1sHBHH1s', 10014, 1, 1, b'b', 0, 0, 5, 7, 8, 9, 10, 6, 1, 1, b'x', 3, 1, 0, 1, b'z')",
      "struct.pack('<HIIHHH2s', 11005, 0, 0, 0, 0, 2, b'cd')",
      "struct.pack('<HHII', 30003, 2, 1, 2)",
  });
  CUnRegisterServerPdu unregister;
  // 0x2713 is 10003, low byte first: this PDU is its type and nothing more.
  EXPECT_EQ(std::string("\x13\x27", 2), Encoded(unregister));

  CRegisterServerPdu registration;  // the address's type travels as a u32
  registration.m_address = {"h", 9, 2};
  registration.m_value5 = 4;
  EXPECT_EQ(golden[0], Encoded(registration));

  CCreateMeeting create;  // member 6 travels after the u64
  create.m_info = {1, "b", "", "", 5, 6, 7, 8, 9, 10, {{"x", 3, 1}}, "", "z"};
  EXPECT_EQ(golden[1], Encoded(create));
  // The type takes 2 bytes and the fixed fields, with the text lengths and both list counts, 41;
  // then come "b" (1), the address text "x" (1) with its length, port and type (5), and "z" (1),
  // 51 in all.
  EXPECT_EQ(2u + 41 + 1 + 1 + 5 + 1, create.GetLength());

  CGwPingResuqestEx pingEx;
  pingEx.m_text3 = "cd";
  EXPECT_EQ(golden[2], Encoded(pingEx));

  CGwReportConference report;
  report.m_values = {1, 2};
  EXPECT_EQ(golden[3], Encoded(report));
}

// Every type decodes what it encodes, to the same bytes again.
TEST(ServerPduTest, EveryTypeRoundTrips) {
  // The list is kept by hand: a type left out of it is not tested here.
  const uint16_t types[] = {10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10013, 10014, 10015, 10016,
                            10017, 10018, 10019, 11001, 11002, 11003, 11004, 11005, 20001, 20002, 30001, 30002, 30003,
                            30004};
  for (uint16_t type : types) {
    SCOPED_TRACE(type);
    // A PDU of the type with its defaults, made by decoding just its type and default body.
    std::string bytes(reinterpret_cast<const char*>(&type), 2);
    // Zeros read as zero numbers, empty texts and empty lists, and 64 of them are more than a
    // short body needs, so decoding must also accept bytes left over.
    bytes.append(64, '\0');
    std::string first;
    ASSERT_EQ(RT_OK, Decoded(bytes, [&](CAIOPduBase& pdu) {
                EXPECT_EQ(type, pdu.GetType());
                first = Encoded(pdu);
              }));
    ASSERT_EQ(RT_OK, Decoded(first, [&](CAIOPduBase& pdu) { EXPECT_EQ(first, Encoded(pdu)); }));
  }
}

TEST(ServerPduTest, UnknownAndShortMessagesAreRefused) {
  EXPECT_EQ(1236, Decoded(""));
  EXPECT_EQ(1236, Decoded("\x21"));
  EXPECT_EQ(1236, Decoded(std::string("\x1A\x27", 2)));  // 10010 is not a server PDU
  // The 10001 expected here is the decoder's result code, not the registration's type of the same
  // number; the next line expects it for type 20002 too.
  EXPECT_EQ(10001, Decoded(std::string("\x11\x27", 2)));  // a registration with no body
  EXPECT_EQ(10001, Decoded(std::string("\x22\x4E\0\0\0\0\0", 7)));  // list count missing
}

// Counts and lengths from a peer are checked against the bytes that came before anything is made:
// a 4 GiB application block or 65535 addresses in a few bytes are refused, not allocated.
TEST(ServerPduTest, PeerLengthsAreCheckedBeforeAllocating) {
  const std::vector<std::string> hostile = PythonBytes({
      "struct.pack('<HI2s', 10007, 0xFFFFFFFF, b'ab')",
      "struct.pack('<HI2s', 10007, 3, b'ab')",
      "struct.pack('<HIBH5s', 20002, 0, 0, 0xFFFF, bytes(5))",
      "struct.pack('<HH4s', 30003, 0xFFFF, bytes(4))",
      "struct.pack('<HI3s', 10007, 3, b'xyz')",
  });
  // The first four each promise more than they carry, such as 3 bytes with 2 present; the fifth is
  // the well-formed counterpart, which shows that an exact length is still accepted.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(10001, Decoded(hostile[i])) << i;
  EXPECT_EQ(RT_OK, Decoded(hostile[4], [](CAIOPduBase& pdu) {
              EXPECT_EQ("xyz", std::string(static_cast<CApplicationDataPdu&>(pdu).m_data.data(), 3));
            }));
}
}  // namespace
