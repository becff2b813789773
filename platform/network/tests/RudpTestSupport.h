/*
 * Lets a test play the peer of a reliable-UDP connection without sockets. MakeDatagram builds the
 * bytes, CapturingTransport::Deliver feeds them to the sink opened on it, and what the connection
 * sends is collected by Take and read with ParseDatagram. What the connection reports upwards ends
 * in RecordingSink, in the order of the calls. Writing and parsing share PacketFields, so a test
 * can compare both sides.
 */
#pragma once
// What the reliable-UDP tests share: a lower transport that keeps what is sent, a sink that
// records what a connection reports, and a writer of hand-made datagrams.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/network/BitStream.h"
#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtRudpAckRanges.h"
#include "platform/network/RtRudpPacket.h"
#include "platform/network/RtRudpConnServer.h"
#include "platform/network/RtRudpPacketCodec.h"
#include "platform/network/RtTransportInterface.h"

// Takes ints so that values above 0x7F need no cast at the call; zero bytes are kept, since each
// value is appended as one character.
inline std::string Bytes(std::initializer_list<int> aBytes) {
  std::string text;
  for (int byte : aBytes) text += static_cast<char>(byte);
  return text;
}

// The client's first datagram, and the connect request of a client at 127.0.0.1:1000.
inline const std::string kSync("\x00\xFF", 2);
// The port is low byte first: 0xE8, 0x03 is 0x03E8, which is 1000. The address bytes stand in
// their written order.
inline const std::string kConnectRequest = Bytes({1, 0x78, 0x56, 0x34, 0x12, 127, 0, 0, 1, 0xE8, 0x03});

// A UDP transport of the test's own: keeps every datagram sent, answers the address options.
class CapturingTransport : public IRtTransport {
 public:
  CapturingTransport(uint16_t aLocalPort, uint16_t aPeerPort)
      : m_local("127.0.0.1", aLocalPort), m_peer("127.0.0.1", aPeerPort) {}
  uint32_t AddReference() override { return ++m_references; }
  // Only counts: reaching 0 deletes nothing, so the test owns the object and can read the counter
  // afterwards.
  uint32_t ReleaseReference() override { return --m_references; }
  RtResult OpenWithSink(IRtTransportSink* aSink) override {
    m_sink = aSink;
    return RT_OK;
  }
  IRtTransportSink* GetSink() override { return m_sink; }
  RtResult SendData(CRtMessageBlock& aData, bool, bool, int, bool) override {
    // Copies the whole chain into one string, so the entry does not depend on the caller's block
    // afterwards.
    m_sent.push_back(aData.FlattenChained());
    return RT_OK;
  }
  RtResult SetOption(uint32_t, void*) override { return RT_ERROR_NOT_IMPLEMENTED; }
  RtResult GetOption(uint32_t aCommand, void* aArg) override {
    if (aCommand == RT_OPT_TRANSPORT_LOCAL_ADDR) *static_cast<CRtInetAddr*>(aArg) = m_local;
    else if (aCommand == RT_OPT_TRANSPORT_PEER_ADDR) *static_cast<CRtInetAddr*>(aArg) = m_peer;
    else return RT_ERROR_NOT_IMPLEMENTED;
    return RT_OK;
  }
  RtResult Disconnect(RtResult) override {
    // Only counted; the sink gets no OnDisconnect from here.
    ++m_disconnects;
    return RT_OK;
  }

  // Hands a datagram to the sink as the UDP endpoint would.
  void Deliver(const std::string& aDatagram) {
    // The block borrows the datagram's bytes, which are sure to be there only until Deliver
    // returns.
    CRtMessageBlock block(static_cast<uint32_t>(aDatagram.size()), aDatagram.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(aDatagram.size()));
    if (m_sink) m_sink->OnReceive(block, this);
  }
  // Empties the record, so the next call gives only what was sent in between.
  std::vector<std::string> Take() {
    std::vector<std::string> sent;
    sent.swap(m_sent);
    return sent;
  }

  CRtInetAddr m_local;
  CRtInetAddr m_peer;
  IRtTransportSink* m_sink = nullptr;
  std::vector<std::string> m_sent;
  uint32_t m_references = 1;
  int m_disconnects = 0;
};

// Records what a connection tells its connector or acceptor and its user; keeps one reference
// on the connection it was given.
class RecordingSink : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  ~RecordingSink() override { Drop(); }
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    m_reasons.push_back(aReason);
    if (aTrpt) {
      m_connection = aTrpt;
      // The reference is taken before the sink is opened, and Drop gives it back.
      aTrpt->AddReference();
      aTrpt->OpenWithSink(this);
    }
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    // Kept twice: one entry for each message to check boundaries, and joined in m_bytes to check
    // the content as a whole.
    m_messages.push_back(aData.FlattenChained());
    m_bytes += m_messages.back();
  }
  void OnSend(IRtTransport*) override { ++m_sendable; }
  void OnDisconnect(RtResult aReason, IRtTransport*) override { m_disconnects.push_back(aReason); }
  void Drop() {
    if (m_connection) m_connection->ReleaseReference();
    // Cleared so that the destructor does not release again after an explicit Drop.
    m_connection = nullptr;
  }

  std::vector<RtResult> m_reasons;
  IRtTransport* m_connection = nullptr;
  std::vector<std::string> m_messages;
  std::string m_bytes;
  int m_sendable = 0;
  std::vector<RtResult> m_disconnects;
};

// Makes a server connection for every new peer, as the acceptor of the connection manager does.
class RudpServerFactory : public IRtAcceptorConnectorSink {
 public:
  explicit RudpServerFactory(RecordingSink& aUser, const RtRudpSendSettings& aSettings = {})
      : m_user(aUser), m_settings(aSettings) {}
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aAcceptor) override {
    auto* server = new CRtRudpConnServer;
    // Settings and acceptor are in place before the server is handed its transport and can begin
    // to work with it.
    server->SetSendSettings(m_settings);
    server->SetAcceptor(&m_user, aAcceptor);
    server->OnConnectIndication(aReason, aTrpt, aAcceptor);
  }

 private:
  // Held by reference: the sink must outlive the factory.
  RecordingSink& m_user;
  RtRudpSendSettings m_settings;
};

// One internal packet of a hand-made datagram.
struct PacketFields {
  // ParseDatagram fills this struct by position, so a member moved or inserted here must be moved
  // there too. The defaults describe a reliable data packet.
  uint8_t type = RUDP_PDU_DATA;
  uint32_t reliability = RUDP_RELIABLE;
  uint16_t number = 0;
  uint8_t channel = 0;
  uint16_t order = 0;
  uint16_t splitId = 0;
  uint16_t splitIndex = 0;
  uint16_t splitCount = 0;
  std::string payload;
};

inline std::string MakeDatagram(const std::vector<PacketFields>& aPackets,
                                const std::vector<CRtRudpAckRanges::Range>& aAcks = {}) {
  BitStream stream(1500);
  // The datagram opens with one bit that tells whether acknowledged ranges follow.
  if (aAcks.empty()) {
    stream.WriteZeroBit();
  } else {
    CRtRudpAckRanges ranges;
    // Both ends count: 3 to 5 inserts 3, 4 and 5. The 32-bit counter lets a range ending at 65535
    // finish, where a 16-bit one would wrap to 0.
    for (const auto& range : aAcks)
      for (uint32_t n = range.minIndex; n <= range.maxIndex; ++n) ranges.Insert(static_cast<uint16_t>(n));
    stream.WriteOneBit();
    ranges.WriteAndRemove(stream, 100000);
  }
  for (const PacketFields& fields : aPackets) {
    RtRudpPacket packet;
    packet.pduType = fields.type;
    packet.reliability = fields.reliability;
    packet.packetNo = fields.number;
    packet.channelID = fields.channel;
    packet.orderingID = fields.order;
    packet.splitPacketID = fields.splitId;
    packet.splitPacketIndex = fields.splitIndex;
    packet.splitPacketCount = fields.splitCount;
    CRtMessageBlock block(static_cast<uint32_t>(fields.payload.size()), fields.payload.data(),
                          CRtMessageBlock::DONT_DELETE, static_cast<uint32_t>(fields.payload.size()));
    // The packet gets its own chain, destroyed right after writing; an empty payload leaves data
    // null.
    if (!fields.payload.empty()) packet.data = block.DuplicateChained();
    CRtRudpPacketCodec::Write(stream, packet);
    if (packet.data) packet.data->DestroyChained();
    packet.data = nullptr;
  }
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetNumberOfBytesUsed()));
}

// The packets of a datagram, in order, with the acknowledged ranges.
struct ParsedDatagram {
  bool valid = true;
  std::vector<CRtRudpAckRanges::Range> acks;
  std::vector<PacketFields> packets;
};

inline ParsedDatagram ParseDatagram(const std::string& aDatagram) {
  ParsedDatagram parsed;
  BitStream stream(reinterpret_cast<const unsigned char*>(aDatagram.data()), static_cast<unsigned>(aDatagram.size()),
                   false);
  bool hasAcks = false;
  parsed.valid = stream.ReadBit(hasAcks) && (!hasAcks || CRtRudpAckRanges::Read(stream, parsed.acks));
  // Fewer than 8 bits left are taken as the padding of the last byte: a datagram of the flag bit
  // alone leaves 7.
  while (parsed.valid && stream.GetNumberOfUnreadBits() >= 8) {
    RtRudpPacket packet;
    const char* field = "";
    bool lengthRead = false;
    uint32_t length = 0;
    // Packets read before a broken one stay in the result, with valid set to false.
    if (!CRtRudpPacketCodec::Read(stream, packet, field, lengthRead, length)) {
      parsed.valid = false;
      break;
    }
    PacketFields fields{packet.pduType,          packet.reliability,       packet.packetNo,
                    packet.channelID,        packet.orderingID,        packet.splitPacketID,
                    packet.splitPacketIndex, packet.splitPacketCount,  packet.data ? packet.data->FlattenChained() : ""};
    parsed.packets.push_back(fields);
    if (packet.data) packet.data->DestroyChained();
    packet.data = nullptr;
  }
  return parsed;
}
