#pragma once

#include <cstdint>

// What the meeting's roster says of a participant's rights over the shared board.
class IAntRoster {
 public:
  virtual ~IAntRoster() = default;
  virtual bool IsPresenter(uint16_t aUid) = 0;
  // The annotation right of the participant's permission word.
  virtual bool MayAnnotate(uint16_t aUid) = 0;
  // The media gateway the meeting announced; 0 while none is connected.
  virtual uint16_t GatewayUid() { return 0; }
};
