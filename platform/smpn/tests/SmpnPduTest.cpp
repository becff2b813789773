/*
 * Pins the byte layout of the session PDUs, both written and read. Most expected bytes come from
 * Python's struct.pack and the rest are spelled out by hand, so a mistake shared by Encode and
 * Decode still shows. The tests go through two helpers: one encodes a PDU and checks its announced
 * length, the other passes bytes to the common reader, lets a callback inspect the typed result
 * and then gives up the reference. Refusals are told apart by their result code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/SmpnBindAudioPortAck.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnComboSessionData.h"
#include "platform/smpn/SmpnSessionData.h"
#include "platform/smpn/SmpnSpeedLimit.h"
#include "platform/smpn/SmpnSubserverReportPeers.h"
#include "testing/PythonBytes.h"

namespace {
// The block has room for exactly GetLength bytes, so space left over after Encode means that the
// announced length was too large. A payload chained behind the header does not count in this
// check, but is part of the returned string.
std::string Encoded(CSmpnPduBase& pdu) {
  CRtMessageBlock block(pdu.GetLength());
  EXPECT_EQ(RT_OK, pdu.Encode(block));
  EXPECT_EQ(0u, block.GetTopLevelSpace()) << "GetLength is the header Encode writes";
  return block.FlattenChained();
}

// The block borrows the bytes of the string (DONT_DELETE), which therefore has to outlive the
// decoding. A PDU must come back exactly when the result is RT_OK, and it arrives with one
// reference that belongs to the caller. That reference is released here, so a check must not keep
// the pointer.
RtResult Decoded(const std::string& bytes, const std::function<void(CSmpnPduBase&)>& check = {}) {
  CRtMessageBlock block(uint32_t(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE, uint32_t(bytes.size()));
  CSmpnPduBase* pdu = nullptr;
  const RtResult result = CSmpnPduBase::DecodePdu(block, pdu);
  EXPECT_EQ(result == RT_OK, pdu != nullptr);
  if (pdu) {
    EXPECT_EQ(1u, pdu->GetReference());
    if (check) check(*pdu);
    pdu->ReleaseReference();
  }
  return result;
}

TEST(SmpnPduTest, ClientPdusMatchTheLayoutTable) {
  // The "<" in each format means little-endian without padding. A text is a two-byte count
  // followed by its characters, so '1-2' is packed as H3s with the count 3.
  const std::vector<std::string> golden = PythonBytes({
      "struct.pack('<BHQQHHHB', 1, 0, 0, 0, 0, 4, 327, 0)",
      "struct.pack('<BH3sQQH1sHHB', 1, 3, b'1-2', 0x0102030405060708, 9, 1, b'k', 4, 327, 0)",
      "struct.pack('<BH3sQ', 3, 3, b'1-2', 77)",
      "struct.pack('<BHI', 7, 0, 20000)",
      "struct.pack('<BQIIHH9sHB', 2, 5, 0, 1700000000, 1, 9, b'127.0.0.1', 4000, 2)",
  });
  CSmpnClientConnect empty("", 0, 0, "", 4, 327, 0);
  // With both texts empty: 1 type byte, 2 for the session's count, 8 + 8 for the ids, 2 for the
  // key's count, then 2 + 2 + 1, which makes 26.
  EXPECT_EQ(26u, empty.GetLength());
  EXPECT_EQ(golden[0], Encoded(empty));
  CSmpnClientConnect connect("1-2", 0x0102030405060708, 9, "k", 4, 327, 0);
  EXPECT_EQ(golden[1], Encoded(connect));
  CSmpnBindAudioPort bind("1-2", 77);
  EXPECT_EQ(11u + 3, bind.GetLength());
  EXPECT_EQ(golden[2], Encoded(bind));
  CSmpnSpeedLimit limit(0, 20000);
  // 20000 is 0x4E20, so its low byte 0x20 comes first. The explicit length 7 is needed because the
  // bytes contain zeros, at which a plain C string would end.
  EXPECT_EQ(std::string("\x07\x00\x00\x20\x4E\x00\x00", 7), Encoded(limit));
  EXPECT_EQ(golden[3], Encoded(limit));

  CSmpnClientConnectResponse fresh;
  // A new response starts with a result other than 0, so one that was not filled in cannot pass
  // for the result 0 decoded below.
  EXPECT_EQ(0xFFFFFFFFu, fresh.m_result);
  EXPECT_EQ(19u, fresh.GetLength());
  EXPECT_EQ(RT_OK, Decoded(golden[4], [](CSmpnPduBase& pdu) {
              ASSERT_EQ(CSmpnClientConnectResponse::kType, pdu.GetType());
              auto& response = static_cast<CSmpnClientConnectResponse&>(pdu);
              EXPECT_EQ(5u, response.m_server_peer_id);
              EXPECT_EQ(0u, response.m_result);
              EXPECT_EQ(1700000000u, response.m_server_time);
              EXPECT_EQ((ServerAddrList{{"127.0.0.1", 4000, 2}}), response.m_data_servers);
            }));
}

// The bind carries the client's join key after the session and the user, where a reader of those
// two alone stops; a bind without a key is the two fields alone, and the acknowledgement never has
// one. A key cut short refuses the bind.
TEST(SmpnPduTest, ABindCarriesTheKeyAfterItsSessionAndUser) {
  const std::vector<std::string> golden = PythonBytes({
      "struct.pack('<BH3sQH6s', 3, 3, b'1-2', 77, 6, b'k3y-77')",
      "struct.pack('<BH3sQ', 3, 3, b'1-2', 77)",
      "struct.pack('<BH3sQ', 12, 3, b'1-2', 77)",
  });
  CSmpnBindAudioPort keyed("1-2", 77, "k3y-77");
  // 1 + 2 + 8 fixed bytes and 3 of session text, then 2 for the key's count and 6 for the key.
  // Without a key the count is left out too, which gives the 14 bytes of the test above.
  EXPECT_EQ(11u + 3 + 2 + 6, keyed.GetLength());
  EXPECT_EQ(golden[0], Encoded(keyed));
  const auto bindOf = [](const std::string& aSession, uint64_t aUser, const std::string& aKey) {
    return [=](CSmpnPduBase& pdu) {
      ASSERT_EQ(CSmpnBindAudioPort::kType, pdu.GetType());
      auto& bind = static_cast<CSmpnBindAudioPort&>(pdu);
      EXPECT_EQ(aSession, bind.m_session_id);
      EXPECT_EQ(aUser, bind.m_user_id);
      EXPECT_EQ(aKey, bind.m_key);
    };
  };
  EXPECT_EQ(RT_OK, Decoded(golden[0], bindOf("1-2", 77, "k3y-77")));
  EXPECT_EQ(RT_OK, Decoded(golden[1], bindOf("1-2", 77, "")));
  // The first message announces 6 key bytes and has 5; the second has one byte where a two-byte
  // count would begin. Neither is taken for a bind without a key.
  EXPECT_EQ(10001, Decoded(golden[0].substr(0, golden[0].size() - 1)));
  EXPECT_EQ(10001, Decoded(golden[1] + "\x06"));

  CSmpnBindAudioPortAck ack;
  ack.m_session_id = "1-2";
  ack.m_user_id = 77;
  ack.m_key = "k3y-77";
  EXPECT_EQ(golden[2], Encoded(ack));
  // The acknowledgement is read even with a key behind its two fields, but the key is not taken
  // over.
  EXPECT_EQ(RT_OK, Decoded(golden[2] + "\x06\x00" "k3y-77", [](CSmpnPduBase& pdu) {
              EXPECT_TRUE(static_cast<CSmpnBindAudioPort&>(pdu).m_key.empty());
            }));
}

TEST(SmpnPduTest, SessionDataCarriesItsPayloadWithoutCopy) {
  CSmpnSessionData empty(nullptr);
  // Without a payload the message is the type byte alone, and reading it back gives a null
  // payload, not an empty block.
  EXPECT_EQ("\x05", Encoded(empty));
  EXPECT_EQ(RT_OK, Decoded("\x05", [](CSmpnPduBase& pdu) {
              EXPECT_EQ(nullptr, static_cast<CSmpnSessionData&>(pdu).GetPayload());
            }));

  CRtMessageBlock first(3, "abc", CRtMessageBlock::DONT_DELETE, 3);
  CRtMessageBlock second(2, "de", CRtMessageBlock::DONT_DELETE, 2);
  first.Append(&second);
  CSmpnSessionData data(&first);
  // The literals are split because a hex escape takes in every hex digit that follows: "\x05abcde"
  // would be read as one escape.
  EXPECT_EQ("\x05" "abcde", Encoded(data));
  EXPECT_EQ(5u, first.GetChainedLength());  // the caller's chain is untouched
  EXPECT_EQ(RT_OK, Decoded("\x05" "xyz", [](CSmpnPduBase& pdu) {
              CRtMessageBlock* payload = static_cast<CSmpnSessionData&>(pdu).GetPayload();
              ASSERT_NE(nullptr, payload);
              EXPECT_EQ("xyz", payload->FlattenChained());
            }));
  // After the type come one byte for the first value and two, low byte first, for the second; the
  // rest is payload.
  EXPECT_EQ(RT_OK, Decoded(std::string("\x0D\x01\x02\x00" "pq", 6), [](CSmpnPduBase& pdu) {
              auto& combo = static_cast<CSmpnComboSessionData&>(pdu);
              EXPECT_EQ(1, combo.m_value1);
              EXPECT_EQ(2, combo.m_value2);
              EXPECT_EQ("pq", combo.GetPayload()->FlattenChained());
            }));
}

TEST(SmpnPduTest, RefusedMessages) {
  struct Case {
    const char* name;
    std::string bytes;
    RtResult result;
  };
  // Counts are little-endian: \x10\x27 is 0x2710, or 10000, and \x0F\x27 is 9999. The latter is
  // within the limit and fails only because 8 bytes hold one id, where 9999 need 79992.
  const Case cases[] = {
      {"empty", "", 10001},
      {"type 4", "\x04", 10001},
      {"type 6", "\x06", 10001},
      {"type 8", "\x08", 10001},
      {"type 9", "\x09", 10001},
      {"type 18", "\x12", 10001},
      {"short peer join", std::string("\x0A\x01\x02\x03", 4), 10001},
      {"short combo header", std::string("\x0D\x01", 2), 10001},
      {"report of 0 peers", std::string("\x11\x00\x00", 3), 10006},
      {"report of 10000 peers", std::string("\x11\x10\x27", 3), 10006},
      {"report of 9999 peers in 8 bytes", std::string("\x11\x0F\x27", 3) + std::string(8, '\0'), 10001},
      {"text longer than the message", std::string("\x03\xFF\x7F" "ab", 5), 10001},
      {"text count above 32766", std::string("\x03\xFF\xFF", 3) + std::string(64, 'a'), 10001},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, Decoded(c.bytes)) << c.name;
  // The largest accepted count with all its ids present, to show that the refusals above come from
  // the count or the missing bytes.
  std::string report("\x11\x0F\x27", 3);
  report.append(9999 * 8, '\x01');
  EXPECT_EQ(RT_OK, Decoded(report, [](CSmpnPduBase& pdu) {
              EXPECT_EQ(9999u, static_cast<CSmpnSubserverReportPeers&>(pdu).m_user_ids.size());
            }));
  // An empty session text and a user id of 0 are enough for the reader to produce an
  // acknowledgement.
  EXPECT_EQ(RT_OK, Decoded(std::string("\x0C\x00\x00", 3) + std::string(8, '\0'), [](CSmpnPduBase& pdu) {
              EXPECT_EQ(CSmpnBindAudioPortAck::kType, pdu.GetType());
            }));
}
}  // namespace
