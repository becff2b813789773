#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ZAVudeRIV/src/conf/core/audio/AudioPlayChannel.h"
#include "ZAVudeRIV/src/conf/core/audio/AudioSessionRecordDelegate.h"

namespace oskit {
struct Notification;
}
class AVAudioSessionInterruptionDelegate;
class CTBVoeSink;
class ITbVoe;
class ITbVoeSink;

// The conference's audio on the device: the voice engine's record channel, one play channel per
// received user (reused after the user stops), and the audio session's category, speaker route,
// headset and interruptions. Used from the main thread; only the record callback runs on the
// voice engine's capture thread.
class ConfAudioModule : public AudioSessionRecordDelegate {
 public:
  using RecordDataCallback = std::function<void(const uint8_t* aData, uint32_t aLength)>;
  using VoeFactory = std::function<std::unique_ptr<ITbVoe>(ITbVoeSink* aSink)>;

  ConfAudioModule();  // with the conference's voice engine wrapper
  explicit ConfAudioModule(const VoeFactory& aMakeVoe);
  ~ConfAudioModule() override;
  ConfAudioModule(const ConfAudioModule&) = delete;
  ConfAudioModule& operator=(const ConfAudioModule&) = delete;

  void initModule();
  void unInitModule();
  void observerAVAudioSessionInterruptionNotification();

  bool startRecordWithCodec_recordDataCallback(int aCodec, RecordDataCallback aCallback);
  bool stopRecord();
  int startPlayWithUid(int64_t aUid);
  void stopPlayWithUid(int64_t aUid);
  void reveiceRTPPacketWithUid_WithData_WithLen(int64_t aUid, const uint8_t* aData, uint32_t aLength);
  bool isHeadsetPluggedIn() const;

  void AudioSessionRecordSink_audioData_length_channel(const uint8_t* aData, uint32_t aLength, int aChannel) override;

  AVAudioSessionInterruptionDelegate* avAudioSessionInterrupDelegate() const { return _avAudioSessionInterrupDelegate; }
  void setAvAudioSessionInterrupDelegate(AVAudioSessionInterruptionDelegate* aDelegate) {
    _avAudioSessionInterrupDelegate = aDelegate;
  }

 private:
  void handleAudioInterruptions(const oskit::Notification& aNotification);
  void beginInterruption();
  void endInterruption();
  void p_resumeAudio();
  void p_audioRouteChangeListenerCallback(const oskit::Notification& aNotification);
  void p_audioPropertySet();
  void p_audioSetPropertyForDevice7();
  AudioPlayChannel* channelForUid(int64_t aUid);
  // The user's channel, else a free one, else a new entry; given to the user.
  AudioPlayChannel& playChannelFor(int64_t aUid);

  std::unique_ptr<CTBVoeSink> _voeSink;
  std::unique_ptr<ITbVoe> _sharedVoe;
  std::vector<AudioPlayChannel> _arrayAudioPlayChannels;
  // Set and dropped on the main thread, called on the capture thread.
  std::mutex _audioRecordCallbackMutex;
  RecordDataCallback _audioRecordCallback;
  AVAudioSessionInterruptionDelegate* _avAudioSessionInterrupDelegate = nullptr;
};
