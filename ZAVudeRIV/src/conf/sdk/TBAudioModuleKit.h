#pragma once

class TBUIAudioDelegate;

// The conference's audio component as the application sees it.
class TBAudioModuleKit {
 public:
  virtual ~TBAudioModuleKit() = default;

  virtual TBUIAudioDelegate* audioUIDelgate() const = 0;
  virtual void setAudioUIDelgate(TBUIAudioDelegate* aDelegate) = 0;
  virtual bool audioOutputDeviceMute() const = 0;
  virtual void audioOutputDeviceMute(bool aMute) = 0;
  virtual bool audioInputDeviceMute() const = 0;
  // Muting stops the own audio; unmuting asks the conference for it.
  virtual void audioInputDeviceMute(bool aMute) = 0;
};
