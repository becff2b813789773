// The conference context's operations for the video kit.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

namespace {

constexpr int32_t kVideoOwnCameraChannel = 1;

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
