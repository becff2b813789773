#pragma once

// What the audio kit tells the screens; every operation is optional.
class TBUIAudioDelegate {
 public:
  virtual ~TBUIAudioDelegate() = default;
  // Tip 1: the host rejected the request for the own audio.
  virtual void TBUIAudioDelegate_ShowTips(int aTip) {}
};
