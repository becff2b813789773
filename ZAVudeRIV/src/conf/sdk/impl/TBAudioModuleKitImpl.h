/*
 * Declares one object that faces three sides: the app through the kit interface, the conference
 * through the audio delegate, and the audio session through the interruption callbacks. It owns
 * the audio module but borrows the context and the app's delegate, which must stay alive while
 * they are set.
 */
#pragma once

#include <atomic>
#include <memory>

#include "ZAVudeRIV/src/conf/core/audio/AVAudioSessionInterruptionDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"

class ConfAudioModule;
class ConferenceContext;

// The audio kit: sends the own voice into the conference while the own audio is granted, plays
// every user whose audio is on, and holds both back during a phone call.
class TBAudioModuleKitImpl : public TBAudioModuleKit,
                             public TBAudioDelegate,
                             public AVAudioSessionInterruptionDelegate {
 public:
  static std::unique_ptr<TBAudioModuleKitImpl> initWithAppContext(ConferenceContext* aContext);
  TBAudioModuleKitImpl(ConferenceContext* aContext, std::unique_ptr<ConfAudioModule> aModule);
  // Defined in the .cpp, because the unique_ptr needs the complete ConfAudioModule to delete it.
  ~TBAudioModuleKitImpl() override;
  // The audio module keeps this object's address as its delegate and in the recording callback,
  // which a copy would not share.
  TBAudioModuleKitImpl(const TBAudioModuleKitImpl&) = delete;
  TBAudioModuleKitImpl& operator=(const TBAudioModuleKitImpl&) = delete;

  void initModule();
  void unInitModule();

  TBUIAudioDelegate* audioUIDelgate() const override { return _audioDelegate; }
  void setAudioUIDelgate(TBUIAudioDelegate* aDelegate) override { _audioDelegate = aDelegate; }
  bool audioOutputDeviceMute() const override { return false; }
  void audioOutputDeviceMute(bool) override {}
  bool audioInputDeviceMute() const override;
  void audioInputDeviceMute(bool aMute) override;

  int OnMyAudioEnabled() override;
  int OnMyAudioDisabled() override;
  int TbConfSink_OnMyAudioReqRejectByHost() override;
  void TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(uint16_t aUid, const uint8_t* aData, uint32_t aLength) override;
  void TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(uint16_t aUid, bool aOn) override;

  void AVAudioSessionInterruption_beginInterruption() override;
  void AVAudioSessionInterruption_endInterruption() override;

 private:
  void sendRecordedPacket(const uint8_t* aData, uint32_t aLength);

  std::unique_ptr<ConfAudioModule> _confAudioModule;
  // Not owned. Null is accepted: nothing is then sent and the input reads as muted.
  ConferenceContext* _confModule;
  // Read on the capture thread.
  std::atomic<bool> _bPhoneStatus{false};
  // Not owned; unInitModule clears it.
  TBUIAudioDelegate* _audioDelegate = nullptr;
};
