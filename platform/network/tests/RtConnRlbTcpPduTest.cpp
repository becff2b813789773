/*
 * Pins down the byte layout of the reliable TCP PDUs: records are encoded and compared with
 * literal hex, or decoded again and compared field by field. The stream starts with a type byte
 * that the caller consumes before Decode, and multi-byte fields are little-endian. Data PDUs
 * differ from control PDUs in that Decode stops after the header and leaves the payload in the
 * chain. The header length table and the handling of short or unsuitable input are checked as
 * well.
 */
#include "platform/network/RtConnRlbTcpPdu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LogTestSupport.h"
#include "MessageBlockText.h"
#include "platform/network/RtConnRlbTcpPduData.h"
#include "platform/network/RtMessageBlock.h"

namespace {
std::string Hex(const CRtMessageBlock* aChain) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : aChain->FlattenChained()) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Consumes the type byte as the parser does, then decodes the rest into aPdu.
template <class Pdu>
void DecodeAfterType(CRtMessageBlock* aEncoded, Pdu& aPdu) {
  uint8_t type = 0;
  ASSERT_EQ(RT_OK, aEncoded->Read(&type, 1));
  EXPECT_EQ(aPdu.m_type, type);
  EXPECT_EQ(RT_OK, aPdu.Decode(*aEncoded));
  // Nothing may be left over: a surplus byte would be taken for the type of the next PDU in a
  // stream.
  EXPECT_EQ(0u, aEncoded->GetChainedLength());
}

// Frees the chain at the end of the scope, also when an ASSERT returns early. Do not copy it, as
// both copies would destroy the same chain.
struct Owned {
  explicit Owned(CRtMessageBlock* aChain) : chain(aChain) {}
  ~Owned() {
    if (chain) chain->DestroyChained();
  }
  CRtMessageBlock* chain;
};
}  // namespace

TEST(RtConnRlbTcpPduTest, WorkedExamplesEncodeToTheirBytes) {
  LogSandbox box;
  Owned request(CRtConnRlbTcpPduConnReq(0x1E, 0, 0, 0).EncodeToBlock());
  // One type byte, then two bytes each for connection type, channel and ack, and four for the
  // ticket: 11 in total.
  EXPECT_EQ("41 1E 00 00 00 00 00 00 00 00 00", Hex(request.chain));
  Owned ack(CRtConnRlbTcpPduAck(258).EncodeToBlock());
  // 258 is 0x0102, so the low byte 02 comes first.
  EXPECT_EQ("44 02 01", Hex(ack.chain));
  Owned idle(CRtConnRlbTcpPduIdleTimeout(18).EncodeToBlock());
  EXPECT_EQ("49 12 00", Hex(idle.chain));
  Owned disconnect(CRtConnRlbTcpPduDisconn().EncodeToBlock());
  EXPECT_EQ("43", Hex(disconnect.chain));

  CRtConnRlbTcpPduData data('G', NewChain("abc"), 3);
  data.m_wAck = 5;
  Owned encoded(data.EncodeToBlock());
  // Type 'G', ack 5 in two bytes, length 3 in four bytes, then the payload.
  EXPECT_EQ("47 05 00 03 00 00 00 61 62 63", Hex(encoded.chain));
  // The record keeps its own payload; the encoding shares it.
  EXPECT_EQ("abc", data.m_pData->FlattenChained());
}

TEST(RtConnRlbTcpPduTest, ControlPdusDecodeWhatTheyEncodeAtTheirTableLength) {
  LogSandbox box;
  CRtConnRlbTcpPduConnReq request(0x1E, 65535, 65535, 0xDEADBEEF);
  Owned a(request.EncodeToBlock());
  EXPECT_EQ(11u, a.chain->GetChainedLength());
  CRtConnRlbTcpPduConnReq requestBack;
  DecodeAfterType(a.chain, requestBack);
  EXPECT_EQ(0x1Eu, requestBack.m_connType);
  EXPECT_EQ(65535u, requestBack.m_channel);
  EXPECT_EQ(65535u, requestBack.m_ack);
  EXPECT_EQ(0xDEADBEEFu, requestBack.m_ticket);

  CRtConnRlbTcpPduConnResp response(20027, 7, 3, 0x01020304);
  Owned b(response.EncodeToBlock());
  // The result takes four bytes: 20027 is 0x4E3B, written 3B 4E 00 00. Channel, ack and ticket
  // follow, which makes 13 bytes with the type.
  EXPECT_EQ("42 3B 4E 00 00 07 00 03 00 04 03 02 01", Hex(b.chain));
  CRtConnRlbTcpPduConnResp responseBack;
  DecodeAfterType(b.chain, responseBack);
  EXPECT_EQ(20027u, responseBack.m_result);
  EXPECT_EQ(7u, responseBack.m_channel);
  EXPECT_EQ(3u, responseBack.m_ack);
  EXPECT_EQ(0x01020304u, responseBack.m_ticket);

  Owned h(CRtConnRlbTcpPduRtt(0x80000001).EncodeToBlock());
  EXPECT_EQ(5u, h.chain->GetChainedLength());
  CRtConnRlbTcpPduRtt rttBack;
  DecodeAfterType(h.chain, rttBack);
  EXPECT_EQ(0x80000001u, rttBack.m_timestamp);
}

TEST(RtConnRlbTcpPduTest, DataHeadersByTypeAndTheHeaderTable) {
  LogSandbox box;
  struct Case {
    uint8_t type;
    uint32_t header;
  } cases[] = {{'E', 5}, {'F', 7}, {'G', 7}};
  // 'E' has the type and a four-byte length, 5 bytes; 'F' and 'G' add a two-byte ack, which makes
  // 7.
  for (const Case& c : cases) {
    CRtConnRlbTcpPduData data(c.type, NewChain("xy"), 2);
    data.m_wAck = 65535;
    Owned encoded(data.EncodeToBlock());
    EXPECT_EQ(c.header + 2, encoded.chain->GetChainedLength()) << c.type;
    EXPECT_EQ(c.header, RtConnRlbTcpPduHeaderLength(c.type));
    uint8_t type = 0;
    encoded.chain->Read(&type, 1);
    CRtConnRlbTcpPduData back(type);
    EXPECT_EQ(RT_OK, back.Decode(*encoded.chain));
    EXPECT_EQ(2u, back.m_dwDataLen);
    // 'E' has no room for an ack, so the 65535 set above is not sent and the decoded record shows
    // 0.
    EXPECT_EQ(c.type == 'E' ? 0u : 65535u, back.m_wAck);
    EXPECT_EQ("xy", encoded.chain->FlattenChained());  // the payload is left in the stream
  }
  const uint32_t lengths[] = {11, 13, 1, 3, 5, 7, 7, 5, 3};
  for (uint8_t type = 'A'; type <= 'I'; ++type) EXPECT_EQ(lengths[type - 'A'], RtConnRlbTcpPduHeaderLength(type));
  // '@' and 'J' are the neighbours of 'A' and 'I'; a length of 0 marks a type outside the table.
  EXPECT_EQ(0u, RtConnRlbTcpPduHeaderLength('@'));
  EXPECT_EQ(0u, RtConnRlbTcpPduHeaderLength('J'));
}

TEST(RtConnRlbTcpPduTest, ShortInputLeavesFieldsAsConstructedAndFails) {
  LogSandbox box;
  // Three bytes fill the two-byte m_connType, where 01 02 gives 0x0201, but not the two-byte field
  // after it. Decode fails there, and m_ticket keeps its 9.
  CRtMessageBlock shortBlock(3, "\x01\x02\x03", CRtMessageBlock::DONT_DELETE, 3);
  CRtConnRlbTcpPduConnReq request(9, 9, 9, 9);
  EXPECT_NE(RT_OK, request.Decode(shortBlock));
  EXPECT_EQ(0x0201u, request.m_connType);
  EXPECT_EQ(9u, request.m_ticket);

  // 'A' is no data type, so Encode must refuse before it writes a byte.
  CRtConnRlbTcpPduData notData('A');
  CRtMessageBlock out(16);
  EXPECT_NE(RT_OK, notData.Encode(out));
  EXPECT_EQ(0u, out.GetChainedLength());
}
