#pragma once
// The loopback company's conference servers: one set of them (access, session and data-exchange
// servers, media gateway) for every meeting its site creates, on the network thread of the process.
// Its members may be called from any thread but the network thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "servers/conference/ConferenceServers.h"
#include "servers/conference/MeetingServerHost.h"

class MeetingServerPool : public MeetingServerHost {
 public:
  // How long a meeting's start may wait for the network thread: the client gives up on the site's
  // answer after 10 seconds, and should hear why before then.
  static constexpr std::chrono::milliseconds kStartBound{5000};

  // The meetings' block caches go under aCacheFolder.
  explicit MeetingServerPool(std::filesystem::path aCacheFolder, std::chrono::milliseconds aStartBound = kStartBound);
  ~MeetingServerPool() override;
  MeetingServerPool(const MeetingServerPool&) = delete;
  MeetingServerPool& operator=(const MeetingServerPool&) = delete;

  // Empty also when the network thread did not start them within the bound; a start it runs
  // later is stopped again there.
  std::string OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId, const std::string& aMeetingSecret) override;
  void CloseMeeting(uint32_t aMeetingId) override;
  // Stops every meeting's servers.
  void Stop();

  // The servers of the meeting; null when it has none.
  ConferenceServers* ServersOf(uint32_t aMeetingId);
  // The data exchange's id of the meeting's conference.
  static std::string ConfIdOf(uint32_t aSiteId, uint32_t aMeetingId);

 private:
  std::filesystem::path m_cacheFolder;
  std::chrono::milliseconds m_startBound;
  std::mutex m_mutex;
  std::map<uint32_t, std::unique_ptr<ConferenceServers>> m_meetings;
};
