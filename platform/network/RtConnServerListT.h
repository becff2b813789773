#pragma once
// The servers of an acceptor that can be resumed, by channel: slot i holds channel i + 1.
// Channels are handed out round the ring after the last one given; a resume finds its server
// here by the channel it presents.

#include <cstdint>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

template <class T>
class ServerListT {
 public:
  static constexpr uint32_t kChannels = 65535;

  ServerListT() : m_svrList(kChannels) { RT_ASSERTE(m_svrList.size() == 65535); }

  // Servers still listed hear that the peer is gone, each on its own thread: the list may be
  // destroyed elsewhere, and a server that removes itself must not find the list locked.
  ~ServerListT() {
    std::vector<CRtAutoPtr<T>> listed;
    {
      CRtMutexGuardT<CRtMutexThread> guard(m_lock);
      for (CRtAutoPtr<T>& slot : m_svrList) {
        if (slot) listed.push_back(slot);
        slot = nullptr;
      }
    }
    for (CRtAutoPtr<T>& server : listed) NotifyGone(server.Get());
  }
  ServerListT(const ServerListT&) = delete;
  ServerListT& operator=(const ServerListT&) = delete;

  // The channel given to aServer, or 0 when every channel is in use.
  uint16_t AddServer(T* aServer) {
    CRtMutexGuardT<CRtMutexThread> guard(m_lock);
    const uint16_t start = m_lastChannel;
    uint16_t channel = start;
    for (;;) {
      channel = channel == kChannels ? 1 : static_cast<uint16_t>(channel + 1);
      if (channel == start) break;
      if (!m_svrList[channel - 1]) {
        m_svrList[channel - 1] = aServer;
        m_lastChannel = channel;
        RT_LOG_DEBUG("ServerListT::AddServer channel=" << channel << " this=" << static_cast<const void*>(this));
        return channel;
      }
      if (start == 0 && channel == kChannels) break;
    }
    RT_LOG_WARN("ServerListT::AddServer server list full!" << " this=" << static_cast<const void*>(this));
    return 0;
  }

  CRtAutoPtr<T> GetServer(uint16_t aChannel) {
    if (aChannel == 0) return nullptr;
    CRtMutexGuardT<CRtMutexThread> guard(m_lock);
    return m_svrList[aChannel - 1];
  }

  void RemoveServer(uint16_t aChannel) {
    if (aChannel == 0) return;
    CRtAutoPtr<T> removed;  // released after the lock
    CRtMutexGuardT<CRtMutexThread> guard(m_lock);
    CRtAutoPtr<T>& slot = m_svrList[aChannel - 1];
    if (!slot) return;
    RT_LOG_DEBUG("ServerListT::RemoveServer channel=" << aChannel << " trpt=" << static_cast<const void*>(slot.Get())
                                                      << " this=" << static_cast<const void*>(this));
    removed = slot;
    slot = nullptr;
  }

 private:
  class GoneEvent : public IRtEvent {
   public:
    explicit GoneEvent(T* aServer) : m_server(aServer) {}
    RtResult OnEventFire() override {
      m_server->OnDisconnect(RT_ERROR_NETWORK_PEER_CLOSED, m_server->GetLowerTransport());
      return RT_OK;
    }

   private:
    CRtAutoPtr<T> m_server;
  };

  static void NotifyGone(T* aServer) {
    // Only families that resume by channel are ever listed.
    if constexpr (requires(T* aListed) { aListed->GetLowerTransport(); }) {
      NotifyOnOwnThread(aServer);
    }
  }
  static void NotifyOnOwnThread(T* aServer) {
    CRtThread* thread = aServer->GetBindThread();
    if (!thread || CRtThreadManager::IsEqualCurrentThread(thread->GetThreadId())) {
      aServer->OnDisconnect(RT_ERROR_NETWORK_PEER_CLOSED, aServer->GetLowerTransport());
      return;
    }
    if (IRtEventQueue* queue = thread->GetEventQueue()) queue->PostEvent(new GoneEvent(aServer));
  }

  std::vector<CRtAutoPtr<T>> m_svrList;
  uint16_t m_lastChannel = 0;
  CRtMutexThread m_lock;
};
