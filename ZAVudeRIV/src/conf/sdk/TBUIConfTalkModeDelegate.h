#pragma once
// The meeting switched to talk mode.
#include <cstdint>

class TBUIConfTalkModeDelegate {
 public:
  virtual ~TBUIConfTalkModeDelegate() = default;
  virtual bool TbConfTalkMode_OnRecvTalkMode(int aMode) { return false; }
};
