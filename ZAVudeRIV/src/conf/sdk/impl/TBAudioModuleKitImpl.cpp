/*
 * Carries voice both ways between the conference context and the audio module. When the own audio
 * is enabled the recorder starts, and its packets are stamped with the own user id and handed to
 * the context; received packets go to the module under the sender's id. An interruption of the
 * audio session sets one flag that drops packets in both directions, while recorder and players
 * are left as they are.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/audio/ConfAudioModule.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CRTPPacket.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"

namespace {

// Codec index of payload type 103.
constexpr int kRecordCodecIndex = 2;
constexpr int kTipRejectedByHost = 1;

}  // namespace

std::unique_ptr<TBAudioModuleKitImpl> TBAudioModuleKitImpl::initWithAppContext(ConferenceContext* aContext) {
  return std::make_unique<TBAudioModuleKitImpl>(aContext, std::make_unique<ConfAudioModule>());
}

TBAudioModuleKitImpl::TBAudioModuleKitImpl(ConferenceContext* aContext, std::unique_ptr<ConfAudioModule> aModule)
    : _confAudioModule(std::move(aModule)), _confModule(aContext) {}

TBAudioModuleKitImpl::~TBAudioModuleKitImpl() {
  // The delegate goes first, so that an interruption cannot call into a kit that is being
  // destroyed.
  _confAudioModule->setAvAudioSessionInterrupDelegate(nullptr);
  // The module stops recording first, so no packet reaches the context after this.
  _confAudioModule.reset();
  _confModule = nullptr;
}

void TBAudioModuleKitImpl::initModule() {
  _confAudioModule->initModule();
  _confAudioModule->observerAVAudioSessionInterruptionNotification();
  _confAudioModule->setAvAudioSessionInterrupDelegate(this);
}

// Drops the app's delegate as well, so a rejection arriving later shows no tip.
void TBAudioModuleKitImpl::unInitModule() {
  _confAudioModule->unInitModule();
  _audioDelegate = nullptr;
}

// Without a context the input counts as muted.
bool TBAudioModuleKitImpl::audioInputDeviceMute() const { return !(_confModule && _confModule->isAudioEnable()); }

// Passes the wish to the conference; the recorder itself starts and stops in OnMyAudioEnabled and
// OnMyAudioDisabled.
void TBAudioModuleKitImpl::audioInputDeviceMute(bool aMute) {
  if (!_confModule) return;
  if (aMute) _confModule->stopAudio();
  else _confModule->reqAudio();
}

int TBAudioModuleKitImpl::OnMyAudioEnabled() {
  // The callback holds a plain pointer to this kit, which is why the destructor ends the module
  // before clearing the context.
  _confAudioModule->startRecordWithCodec_recordDataCallback(
      kRecordCodecIndex, [this](const uint8_t* aData, uint32_t aLength) { sendRecordedPacket(aData, aLength); });
  return 0;
}

void TBAudioModuleKitImpl::sendRecordedPacket(const uint8_t* aData, uint32_t aLength) {
  // Packets recorded during an interruption are dropped, not queued for later.
  if (_bPhoneStatus || !_confModule) return;
  CRTPPacket packet(aData, static_cast<int32_t>(aLength));
  packet.SetSSRC(_confModule->ownUid());
  _confModule->sendAudioData_Len(packet.GetData(), static_cast<uint32_t>(packet.GetLength()));
}

int TBAudioModuleKitImpl::OnMyAudioDisabled() {
  _confAudioModule->stopRecord();
  return 0;
}

int TBAudioModuleKitImpl::TbConfSink_OnMyAudioReqRejectByHost() {
  if (_audioDelegate) _audioDelegate->TBUIAudioDelegate_ShowTips(kTipRejectedByHost);
  return 0;
}

void TBAudioModuleKitImpl::TbConfMobileMediaEv_OnConfAudioDataRecv_Data_DataLen(uint16_t aUid, const uint8_t* aData,
                                                                                 uint32_t aLength) {
  if (_bPhoneStatus) return;
  CRTPPacket packet(aData, static_cast<int32_t>(aLength));
  _confAudioModule->reveiceRTPPacketWithUid_WithData_WithLen(aUid, packet.GetData(),
                                                             static_cast<uint32_t>(packet.GetLength()));
}

// Not tied to the interruption flag, so the set of playing users stays current during a phone
// call.
void TBAudioModuleKitImpl::TbConfMobileMediaEv_OnConfAudioStatusChanged_Status(uint16_t aUid, bool aOn) {
  if (aOn) _confAudioModule->startPlayWithUid(aUid);
  else _confAudioModule->stopPlayWithUid(aUid);
}

void TBAudioModuleKitImpl::AVAudioSessionInterruption_beginInterruption() { _bPhoneStatus = true; }

void TBAudioModuleKitImpl::AVAudioSessionInterruption_endInterruption() { _bPhoneStatus = false; }
