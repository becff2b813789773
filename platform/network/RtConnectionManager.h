#pragma once
// The one factory of connectors and acceptors by connection type. The low 16 bits of a type
// choose the base transport (TCP, UDP, TCP through a proxy); the bits above choose a connection
// family built over it, whose connector or acceptor wraps the base one. Whatever is handed out
// is wrapped in a thread proxy, so that the caller may use it from its own thread.

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtSingleton.h"

class IRtAcceptor;
class IRtConnector;

class CRtConnectionManager {
 public:
  enum : uint32_t {
    CTYPE_TCP = 0x1,
    CTYPE_UDP = 0x2,
    CTYPE_PROXY = 0x8000,
    CTYPE_PDU_PACKAGE = 0x20000,
    CTYPE_PDU_KEEPALIVE = 0x40000,
    CTYPE_PDU_RECONNECT = 0x80000,
    CTYPE_PDU_RELIABLE = 0x100000,
    CTYPE_PACKAGE_TCP = 0x60001,
    CTYPE_RELIABLE_TCP = 0x1E0001,
    CTYPE_RUDP = 0x120002,
  };

  static CRtConnectionManager* Instance();

  static bool IsConnectionLevel(uint32_t aType) { return (aType & 0x0FFFF000) != 0; }
  static bool IsReliableTcp(uint32_t aType) {
    return (aType & 0x60001) == 0x60001 || (aType & 0x68000) == 0x68000;
  }
  static bool IsReliableUdp(uint32_t aType) { return (aType & 0x120002) == 0x120002; }

  // aConClient must be null; it receives a CRtConnectorThreadProxy holding one reference.
  // 10008 for a type that has no connector here.
  RtResult CreateConnectionClient(uint32_t aType, IRtConnector*& aConClient, int32_t aThreadStrategy = 0);
  // aAcceptor must be null; it receives a CRtAcceptorThreadProxy holding one reference.
  RtResult CreateConnectionServer(uint32_t aType, IRtAcceptor*& aAcceptor, int32_t aThreadStrategy = 0,
                                  int32_t aWeight = 0);
  // A detection connector without candidates; the caller adds them.
  RtResult CreateDetectionConnector(IRtConnector*& aConClient);

  ~CRtConnectionManager();

 private:
  friend class CRtSingletonT<CRtConnectionManager>;
  CRtConnectionManager();

  RtResult CreateBaseConnector(uint32_t aType, IRtConnector*& aConnector);
  RtResult CreateBaseAcceptor(uint32_t aType, IRtAcceptor*& aAcceptor);
  RtResult CreateConnConnector(uint32_t aType, IRtConnector*& aConnector);
  RtResult CreateConnAcceptor(uint32_t aType, int32_t aWeight, IRtAcceptor*& aAcceptor);
};
