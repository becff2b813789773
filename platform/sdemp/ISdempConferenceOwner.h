#pragma once
// Who keeps a conference client in a table: told when the conference ended by itself (its close
// finished, the server closed it or put the user out, its rejoin could not start).

#include <cstdint>

class ISdempConferenceOwner {
 public:
  virtual ~ISdempConferenceOwner() = default;
  virtual void RemoveConference(uint32_t aConfId) = 0;
};
