#pragma once

#include <cstdint>
#include <vector>

#include "platform/network/RtByteStream.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtString.h"

enum {
  NET_PROTOCOL_NONE = 0,
  NET_PROTOCOL_UDP = 1,
  NET_PROTOCOL_TCP = 2,
  NET_PROTOCOL_HTTP = 3,
  NET_PROTOCOL_RUDP = 4,
  NET_PROTOCOL_ALL = 5,
  NET_PROTOCOL_TCPMT = 6,
};

// One server address: an address or host name, a port and a protocol type.
struct ServerAddr {
  CRtString strIP;
  uint16_t nPort = 0;
  uint8_t nType = NET_PROTOCOL_NONE;

  bool operator==(const ServerAddr&) const = default;
};

using ServerAddrList = std::vector<ServerAddr>;
using CRtByteStreamMb = CRtByteStreamT<CRtMessageBlock>;

// Writers and readers return 10001 when the stream holds an error afterwards, else 0.
RtResult WriteServerAddr(CRtByteStreamMb& os, const ServerAddr& addr);
RtResult ReadServerAddr(CRtByteStreamMb& is, ServerAddr& addr);
uint32_t ServerAddrLength(const ServerAddr& addr);

// A u16 count, then the entries. The reader refuses a count that the bytes left in the block
// cannot hold before it makes any entry.
RtResult WriteServerAddrList(CRtByteStreamMb& os, const ServerAddrList& list);
RtResult ReadServerAddrList(CRtByteStreamMb& is, CRtMessageBlock& block, ServerAddrList& list);
uint32_t ServerAddrListLength(const ServerAddrList& list);

// "udp", "tcp", ...; the empty text (and an assertion line) for an unknown type.
const char* GetProtocolName(uint8_t type);
// "tcp://10.0.0.1:443;" for each entry, one after another.
CRtString ServerAddrListText(const ServerAddrList& list);
CRtLog::CRtLogRecorder& operator<<(CRtLog::CRtLogRecorder& recorder, const ServerAddrList& list);
