#include "servers/conference/MeetingServerPool.h"

#include <system_error>
#include <utility>

#include "platform/network/RtLog.h"
#include "platform/network/RtRunOn.h"
#include "platform/network/RtThreadManager.h"

namespace {

// A meeting's servers as the network thread started them, for the site's request thread to take,
// or to drop there when that thread has stopped waiting.
struct PendingStart {
  std::mutex mutex;
  bool abandoned = false;
  std::unique_ptr<ConferenceServers> servers;
  std::string accessList;
};

// On the network thread.
void StartServers(PendingStart& aStart, const std::string& aConfId, const std::string& aCacheFolder,
                  const std::string& aMeetingSecret) {
  {
    std::lock_guard<std::mutex> lock(aStart.mutex);
    if (aStart.abandoned) return;
  }
  auto servers = std::make_unique<ConferenceServers>(aConfId, aCacheFolder);
  if (!servers->Start()) return;
  servers->AdmitOnlyKeysOf(aMeetingSecret);
  servers->StartGateway();
  const std::string list = servers->AccessList();
  std::lock_guard<std::mutex> lock(aStart.mutex);
  // Nobody waits for them any more: they stop on leaving, here on the network thread.
  if (aStart.abandoned) return;
  aStart.servers = std::move(servers);
  aStart.accessList = list;
}

}  // namespace

MeetingServerPool::MeetingServerPool(std::filesystem::path aCacheFolder, std::chrono::milliseconds aStartBound)
    : m_cacheFolder(std::move(aCacheFolder)), m_startBound(aStartBound) {
  // The thread that first asks becomes the platform's main thread: the one that makes the pool,
  // never a request thread of the site that opens the meetings.
  CRtThreadManager::Instance();
}

MeetingServerPool::~MeetingServerPool() { Stop(); }

std::string MeetingServerPool::ConfIdOf(uint32_t aSiteId, uint32_t aMeetingId) {
  // The clients name the conference by the site's high half and the meeting number.
  return std::to_string(aSiteId >> 16) + "-" + std::to_string(aMeetingId);
}

std::string MeetingServerPool::OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId, const std::string& aMeetingSecret) {
  const std::string confId = ConfIdOf(aSiteId, aMeetingId);
  const std::filesystem::path cache = m_cacheFolder / confId;
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
  std::filesystem::create_directories(cache, ignored);
  auto start = std::make_shared<PendingStart>();
  const bool ran = RunOnWithin(
      CRtThreadManager::Instance()->GetDefaultNetworkThread(),
      [start, confId, folder = cache.string(), aMeetingSecret] { StartServers(*start, confId, folder, aMeetingSecret); },
      m_startBound);
  std::unique_ptr<ConferenceServers> servers;
  std::string list;
  {
    std::lock_guard<std::mutex> lock(start->mutex);
    start->abandoned = true;
    servers = std::move(start->servers);
    list = start->accessList;
  }
  if (!servers) {
    if (!ran)
      RT_LOG_ERROR("MeetingServerPool::OpenMeeting, the network thread did not start the servers in time, confId="
                   << confId);
    return {};
  }
  std::unique_ptr<ConferenceServers> replaced;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    replaced = std::exchange(m_meetings[aMeetingId], std::move(servers));
  }
  return list;
}

void MeetingServerPool::CloseMeeting(uint32_t aMeetingId) {
  std::unique_ptr<ConferenceServers> closed;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_meetings.find(aMeetingId);
    if (found == m_meetings.end()) return;
    closed = std::move(found->second);
    m_meetings.erase(found);
  }
}

void MeetingServerPool::Stop() {
  std::map<uint32_t, std::unique_ptr<ConferenceServers>> stopped;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    stopped.swap(m_meetings);
  }
}

ConferenceServers* MeetingServerPool::ServersOf(uint32_t aMeetingId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_meetings.find(aMeetingId);
  return found == m_meetings.end() ? nullptr : found->second.get();
}
