#pragma once
// Where the conference site has its meetings held: the servers of each meeting it creates.

#include <cstdint>
#include <string>

class MeetingServerHost {
 public:
  // The uids a meeting's servers hold in it: the media gateway's, and the session server's peer.
  static constexpr uint16_t kGatewayUid = 254;
  static constexpr uint16_t kSessionServerUid = 0xFFFF;
  static bool IsServersUid(uint32_t aUid) { return aUid == kGatewayUid || aUid == kSessionServerUid; }

  virtual ~MeetingServerHost() = default;
  // Starts the servers of a new meeting; their list as the join configuration names them
  // ("host:port"), empty when they could not start. Its session server takes a client only with
  // the key the site hands the client's uid out of the meeting's secret (ParticipantKey).
  virtual std::string OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId, const std::string& aMeetingSecret) = 0;
  // The site closed the meeting: its servers go.
  virtual void CloseMeeting(uint32_t aMeetingId) = 0;
};
