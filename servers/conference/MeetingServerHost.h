#pragma once
// Where the conference site has its meetings held: the servers of each meeting it creates.

#include <cstdint>
#include <string>

class MeetingServerHost {
 public:
  virtual ~MeetingServerHost() = default;
  // Starts the servers of a new meeting; their list as the join configuration names them
  // ("host:port"), empty when they could not start.
  virtual std::string OpenMeeting(uint32_t aSiteId, uint32_t aMeetingId) = 0;
  // The site closed the meeting: its servers go.
  virtual void CloseMeeting(uint32_t aMeetingId) = 0;
};
