#pragma once
// The one clock of every reliable-UDP connection of a network thread: a 30 ms tick runs each
// registered connection's send cycle in turn. Connections are also keyed by their address pair,
// so that a new connection between the same two endpoints replaces the old one. Its destruction
// waits until its thread has released it, so that thread must still run its loop then.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/network/RtPairInetAddr.h"
#include "platform/network/RtTimerQueue.h"

class CRtRudpConn;
class CRtThread;

class CRtRudpFlowControl : public IRtTimerHandler {
 public:
  static constexpr size_t kInitialCapacity = 1024;

  explicit CRtRudpFlowControl(CRtThread* aThread);
  ~CRtRudpFlowControl() override;
  CRtRudpFlowControl(const CRtRudpFlowControl&) = delete;
  CRtRudpFlowControl& operator=(const CRtRudpFlowControl&) = delete;

  CRtThread* GetThread() const { return m_pThreadNetwork; }
  // Registers the connection (one reference) and starts the tick if it is idle.
  RtResult InsertConn(CRtRudpConn* aConn);
  void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) override;
  // Run on the owning thread by the release event.
  void Release();

  size_t GetConnCount() const { return m_connArray.size(); }
  CRtRudpConn* GetConn(size_t aIndex) const { return m_connArray[aIndex]; }
  bool IsTimerRunning() const { return m_timerRunning; }

 private:
  void RemoveConn(CRtRudpConn* aConn);
  void CheckThread() const;

  CRtThread* m_pThreadNetwork;
  bool m_timerRunning = false;
  std::unordered_map<CRtPairInetAddr, size_t, CRtPairInetAddr::Hash> m_addressMap;
  std::vector<CRtRudpConn*> m_connArray;
  size_t m_cursor = 0;
};
