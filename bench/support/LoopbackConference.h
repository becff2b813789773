#pragma once
// The access, session and data-exchange servers of one loopback conference in the benchmark's
// process, over real sockets and the real clock, with conference clients joined to it that the
// benchmark polls as their applications would.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/sdemp_conference_client.h"
#include "servers/conference/AccessServer.h"
#include "servers/conference/DempConferenceServer.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conference/SessionServer.h"

namespace benchkit {

inline void RunOnNetwork(std::function<void()> aWork) {
  RunOn(CRtThreadManager::Instance()->GetDefaultNetworkThread(), std::move(aWork));
}

// What one client's application heard.
struct Heard {
  std::atomic<bool> joined{false};
  std::atomic<uint64_t> updates{0};

  static int32_t Callback(void* aUser, uint32_t, int16_t aType, uint32_t aValue, uint32_t, void*) {
    auto* heard = static_cast<Heard*>(aUser);
    if (aType == SDEMP_MSG_TYPE_JOINED && aValue == 0) heard->joined = true;
    if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE) ++heard->updates;
    return 0;
  }
};

struct Client {
  CRtAutoPtr<sdemp_conference_client> conf;
  Heard heard;
  // Where the client's notifications go on after they were counted, when set.
  std::function<void(int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData)> onward;

  static int32_t Callback(void* aUser, uint32_t aHandle, int16_t aType, uint32_t aValue1, uint32_t aValue2,
                          void* aData) {
    auto* client = static_cast<Client*>(aUser);
    Heard::Callback(&client->heard, aHandle, aType, aValue1, aValue2, aData);
    if (client->onward) client->onward(aType, aValue1, aValue2, aData);
    return 0;
  }
};

// The access, session and data-exchange servers of one conference on free ports; the session
// server takes each client with the key the site hands its uid.
class LoopbackConference {
 public:
  static constexpr const char* kMeetingSecret = "bench-meeting-secret";

  explicit LoopbackConference(uint8_t aProtocol) {
    m_cache.Initialize(std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/bench-cache", 64, 64, false);
    RunOnNetwork([&] {
      m_access.Start(0);
      m_session.Start(0);
      m_session.AdmitOnlyKeysOf(kMeetingSecret);
      m_server = std::make_unique<DempConferenceServer>("7-1", &m_cache);
      m_server->Attach(m_session);
      std::vector<ServerAddr> session;
      for (const ServerAddr& address : m_session.Addresses())
        if (address.nType == aProtocol) session.push_back(address);
      m_access.SetDataServers(session);
      m_session.SetDataServers(session);
      for (const ServerAddr& address : m_access.Addresses())
        if (address.nType == NET_PROTOCOL_TCP) m_accessText = address.strIP + ":" + std::to_string(address.nPort);
    });
  }
  ~LoopbackConference() {
    RunOnNetwork([&] {
      for (auto& client : m_clients) client->conf->Close(0);
    });
    // Torn down all the same when a client did not leave in time.
    (void)WaitFor([&] { return m_server->GetConf().GetClientCount() == 0; });
    RunOnNetwork([&] {
      m_clients.clear();
      m_server->Stop();
      m_server.reset();
      m_access.Stop();
      m_session.Stop();
    });
    m_cache.UnInitialize();
  }

  // aOnward, when set, is told of each of the client's notifications after it was counted. A client
  // the servers do not take within the bound leaves AllJoined() false.
  Client& Join(uint64_t aUserId, decltype(Client::onward) aOnward = {}) {
    auto client = std::make_unique<Client>();
    Client& joined = *client;
    joined.onward = std::move(aOnward);
    RunOnNetwork([&] {
      joined.conf = new sdemp_conference_client("7-1", &m_cache);
      joined.conf->SetCallback(&Client::Callback, &joined);
      joined.conf->Join(m_accessText, 7 << 16, "site", aUserId, 0, ParticipantKey::Of(kMeetingSecret, aUserId), 0);
      m_clients.push_back(std::move(client));
    });
    if (!WaitFor([&] { return joined.heard.joined.load(); })) m_refused = true;
    return joined;
  }
  // Whether every client Join asked for was taken.
  bool AllJoined() const { return !m_refused; }
  void Leave(Client& aClient) {
    RunOnNetwork([&] {
      aClient.conf->Close(0);
      std::erase_if(m_clients, [&](const auto& held) { return held.get() == &aClient; });
    });
  }
  // Polls every client as the application does until the condition holds; false when it did not
  // within a minute, which the benchmark reports as its error rather than a figure.
  [[nodiscard]] bool WaitFor(const std::function<bool()>& aCondition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!aCondition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::vector<CRtAutoPtr<sdemp_conference_client>> confs;
      RunOnNetwork([&] {
        for (auto& client : m_clients) confs.push_back(client->conf);
      });
      for (auto& conf : confs) conf->CheckNotification(0);
      if (m_alsoPoll) m_alsoPoll();
      RunOnNetwork([&] { confs.clear(); });
    }
    return true;
  }
  // The access server's address as a join's server list names it.
  const std::string& AccessText() const { return m_accessText; }
  // Run with every poll of the clients: what else the benchmark's application must poll.
  void AlsoPoll(std::function<void()> aPoll) { m_alsoPoll = std::move(aPoll); }

  int Modify(Client& aClient, const SdempDataList& aUpdates) {
    int result = -1;
    RunOnNetwork([&] { result = aClient.conf->Modify(aUpdates); });
    return result;
  }

 private:
  CMemFileCacheThreadProxy m_cache;
  AccessServer m_access;
  SessionServer m_session;
  std::unique_ptr<DempConferenceServer> m_server;
  std::string m_accessText;
  std::vector<std::unique_ptr<Client>> m_clients;
  std::function<void()> m_alsoPoll;
  bool m_refused = false;
};

}  // namespace benchkit
