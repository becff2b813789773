// The conference context's operations for the video kit.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

namespace {

// The one channel reqVideo and stopVideo act on and isVideoEnable looks up, so the three must
// agree on it.
constexpr int32_t kVideoOwnCameraChannel = 1;
constexpr uint32_t kVideoChannelPresent = 0x20, kVideoChannelEnabled = 0x400;

constexpr int kOptionDownReduced = 7, kOptionDownReceived = 8, kOptionUpSent = 9, kOptionUpDropped = 10;

// Clamps instead of casting, because a plain cast would turn -1 into 4294967295. Here -1 gives 0,
// and 5000000000 gives UINT32_MAX.
uint32_t VideoCountOf(int64_t aValue) { return aValue < 0 ? 0 : aValue > UINT32_MAX ? UINT32_MAX : uint32_t(aValue); }

}  // namespace

void ConferenceContext::subscribeUserVideo_ChannelID_DevType(uint16_t aUid, int64_t aChannel, uint8_t aDevType) {
  if (confBsl_) confBsl_->SubscribeUserVideo(aUid, static_cast<int32_t>(aChannel), aDevType);
}

void ConferenceContext::unSubscribeUserVideo_ChannelID(uint16_t aUid, int64_t aChannel) {
  if (confBsl_) confBsl_->UnSubscribeUserVideo(aUid, static_cast<int32_t>(aChannel));
}

void ConferenceContext::sendVideoData_Data_Len(const VideoStreamHeader* aHeader, const uint8_t* aData,
                                               uint32_t aLength) {
  // A missing header drops the packet here, while the data pointer and length go to the engine
  // unchecked.
  if (confBsl_ && aHeader) confBsl_->SendVideoData(aHeader, aData, aLength);
}

void ConferenceContext::MobileSetVideoSplitMode(uint32_t aMode) {
  if (confBsl_) confBsl_->SetVideoSplitMode(aMode);
}

void ConferenceContext::reqVideo() {
  if (confBsl_) confBsl_->ReqVideo(kVideoOwnCameraChannel);
}

void ConferenceContext::stopVideo() {
  if (confBsl_) confBsl_->StopVideo(kVideoOwnCameraChannel);
}

CTBUserEx* ConferenceContext::selfUserInfo() { return confBsl_ ? confBsl_->GetMyUserInfo() : nullptr; }

void ConferenceContext::
    checkBitrateDownStreamCount_DropCount_NoDropCount_UpStreamCount_DropCount_NoDropCount_StepBitrate(
        int64_t aDownCount, int64_t aDownDrop, int64_t aDownNoDrop, int64_t aUpCount, int64_t aUpDrop,
        int64_t aUpNoDrop, int64_t aStep) {
  if (!confBsl_) return;
  confBsl_->CheckBitrate(VideoCountOf(aDownCount), VideoCountOf(aDownDrop), VideoCountOf(aDownNoDrop), VideoCountOf(aUpCount),
                         VideoCountOf(aUpDrop), VideoCountOf(aUpNoDrop), VideoCountOf(aStep));
}

// True only when both status bits are set on the own camera's channel. The mask is 0x420, so a
// status of 0x20 alone, present but not enabled, gives false, as do a missing engine, user or
// channel.
bool ConferenceContext::isVideoEnable() {
  const CTBUserEx* own = confBsl_ ? confBsl_->GetMyUserInfo() : nullptr;
  const ROSTER_VIDEO_STATUS_EX* camera = own ? own->FindChannel(kVideoOwnCameraChannel) : nullptr;
  const uint32_t wanted = kVideoChannelPresent | kVideoChannelEnabled;
  return camera && (camera->status & wanted) == wanted;
}

int64_t ConferenceContext::upBitrate() { return streamBitrate(kOptionUpSent); }

int64_t ConferenceContext::downBitrate() { return streamBitrate(kOptionDownReduced); }

int64_t ConferenceContext::streamBitrate(int aOption) {
  if (!confBsl_) return 0;
  // Starts at zero, so an option the engine leaves unwritten reads as no traffic.
  uint32_t bytes = 0;
  confBsl_->GetSdempOption(aOption, &bytes, sizeof(bytes));
  // Bytes of the last second to kbit/s, in the data exchange's 32 bits.
  return static_cast<uint32_t>(bytes * 8u) / 1000;
}

int64_t ConferenceContext::upRate() { return deliveryRate(kOptionUpSent, kOptionUpDropped); }

int64_t ConferenceContext::downdRate() { return deliveryRate(kOptionDownReduced, kOptionDownReceived); }

// The first counter's share of both, in whole percent: 95 and 5 give 9500 / 100 = 95. Without an
// engine the answer is 100, the same as for a stream without loss.
int64_t ConferenceContext::deliveryRate(int aFirstOption, int aSecondOption) {
  if (!confBsl_) return 100;
  uint32_t first = 0, second = 0;
  confBsl_->GetSdempOption(aFirstOption, &first, sizeof(first));
  confBsl_->GetSdempOption(aSecondOption, &second, sizeof(second));
  // Counted in 32 bits as the data exchange counts; a total that wraps to nothing tells nothing.
  const uint32_t total = first + second;
  // Keeps the division from a zero total, and keeps a stream that has barely begun from looking
  // bad: counters of 1 and 9 give 100, not 10.
  if (first < 2 || total == 0) return 100;
  return static_cast<uint32_t>(first * 100u) / total;
}
