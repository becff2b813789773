/*
 * Converts server addresses to and from wire bytes and to log text. An entry is the address text,
 * the port and the protocol type; a list puts a u16 count in front. The length functions must
 * count exactly what the writers emit, because senders size their blocks from them.
 */
#include "platform/serverpdu/ServerAddr.h"

#include <cstdio>

namespace {
RtResult StreamResult(const CRtByteStreamMb& stream) { return stream.IsGood() ? RT_OK : RT_ERROR_FAILURE; }
// 2 bytes of text length, 2 of port and 1 of type.
constexpr uint32_t kSmallestEntry = 5;  // an empty text, the port and the type
}  // namespace

RtResult WriteServerAddr(CRtByteStreamMb& os, const ServerAddr& addr) {
  os << addr.strIP << addr.nPort << addr.nType;
  return StreamResult(os);
}

RtResult ReadServerAddr(CRtByteStreamMb& is, ServerAddr& addr) {
  is >> addr.strIP >> addr.nPort >> addr.nType;
  return StreamResult(is);
}

uint32_t ServerAddrLength(const ServerAddr& addr) { return uint32_t(addr.strIP.size()) + kSmallestEntry; }

RtResult WriteServerAddrList(CRtByteStreamMb& os, const ServerAddrList& list) {
  // Checked before the first write, so a refused list leaves the stream untouched.
  if (list.size() > 0xFFFF) return RT_ERROR_FAILURE;
  os << uint16_t(list.size());
  for (const ServerAddr& addr : list) WriteServerAddr(os, addr);
  return StreamResult(os);
}

RtResult ReadServerAddrList(CRtByteStreamMb& is, CRtMessageBlock& block, ServerAddrList& list) {
  uint16_t count = 0;
  is >> count;
  if (!is.IsGood()) return RT_ERROR_FAILURE;
  // A count of 3 needs at least 15 bytes; longer texts are still caught by the reads below.
  if (uint64_t(count) * kSmallestEntry > block.GetChainedLength()) return RT_ERROR_FAILURE;
  // Replaces the old content; a failure further on leaves the list partly filled.
  list.assign(count, ServerAddr());
  for (ServerAddr& addr : list)
    if (ReadServerAddr(is, addr) != RT_OK) return RT_ERROR_FAILURE;
  return StreamResult(is);
}

uint32_t ServerAddrListLength(const ServerAddrList& list) {
  uint32_t length = 2;
  for (const ServerAddr& addr : list) length += ServerAddrLength(addr);
  return length;
}

const char* GetProtocolName(uint8_t type) {
  // Indexed by the NET_PROTOCOL values, so the order must follow that enum.
  static const char* const kNames[] = {"none", "udp", "tcp", "http", "rudp", "all", "tcpmt"};
  if (type < sizeof(kNames) / sizeof(kNames[0])) return kNames[type];
  RtLogAssertFailed(__FILE__, __LINE__, "false");
  return "";
}

CRtString ServerAddrListText(const ServerAddrList& list) {
  CRtString text;
  for (const ServerAddr& addr : list) {
    char entry[32];  // what does not fit is cut off
    // Keeps at most 31 characters and the terminator.
    std::snprintf(entry, sizeof(entry), "%s://%s:%u;", GetProtocolName(addr.nType), addr.strIP.c_str(),
                  unsigned(addr.nPort));
    text += entry;
  }
  return text;
}

CRtLog::CRtLogRecorder& operator<<(CRtLog::CRtLogRecorder& recorder, const ServerAddrList& list) {
  return recorder << ServerAddrListText(list);
}
