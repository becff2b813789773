#pragma once

#include <cstdint>
#include <vector>

#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"

class CRtInetAddr;
class IRtObserver;

// The host-name step of a connector: asks the DNS manager for the peer's name and, when the
// answer is cached, puts its first IPv4 address into the peer. Remembers whether the connector
// still waits for a notification, so that cancelling withdraws it.
class CRtDnsResolveStep {
 public:
  // 0 with aPeer resolved, 10010 while a lookup runs (the observer is told), else a failure.
  RtResult Start(CRtInetAddr& aPeer, IRtObserver* aObserver);
  // The same for a name alone: 0 with every IPv4 address of the answer (network order), in the
  // resolver's order.
  RtResult Start(const CRtString& aHostName, IRtObserver* aObserver, std::vector<uint32_t>& aAddresses);
  // The notification arrived; the observer is no longer registered.
  void Finished() { m_bResolving = false; }
  void Cancel(IRtObserver* aObserver);
  bool IsResolving() const { return m_bResolving; }

 private:
  bool m_bResolving = false;
};
