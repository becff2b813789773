#include "servers/conference/MeetingServerPool.h"

#include <system_error>
#include <utility>

#include "platform/network/RtThreadManager.h"

MeetingServerPool::MeetingServerPool(std::filesystem::path aCacheFolder) : m_cacheFolder(std::move(aCacheFolder)) {
  // The thread that first asks becomes the platform's main thread: the one that makes the pool,
  // never a request thread of the site that opens the meetings.
  CRtThreadManager::Instance();
}

MeetingServerPool::~MeetingServerPool() { Stop(); }

std::string MeetingServerPool::ConfIdOf(uint32_t aSiteId, uint32_t aMeetingId) {
  // The clients name the conference by the site's high half and the meeting number.
  return std::to_string(aSiteId >> 16) + "-" + std::to_string(aMeetingId);
}

std::string MeetingServerPool::OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId) {
  const std::string confId = ConfIdOf(aSiteId, aMeetingId);
  const std::filesystem::path cache = m_cacheFolder / confId;
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
  std::filesystem::create_directories(cache, ignored);
  auto servers = std::make_unique<ConferenceServers>(confId, cache.string());
  if (!servers->Start()) return {};
  servers->StartGateway();
  const std::string list = servers->AccessList();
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
