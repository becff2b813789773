/*
 * Relays conference callbacks straight to an audio and a video delegate, on the calling thread,
 * and drops an event when its delegate is null. The setters supply the pointers and must run
 * before the events they are to catch, since nothing is queued or replayed for a kit set later.
 * The join event also needs the engine, from which it reads the local user's uid and name.
 */
#pragma once
// The conference kit's hand-over of meeting, participant and own-media events to the audio and
// video kits, for the programs and tests that run those kits without the conference kit.
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"

class MediaKitsConfReceiver : public TBConfDelegate {
 public:
  // Not owned; null stops the hand-over. The engine names the local user to the video kit when
  // the meeting is joined.
  void setAudioKit(TBAudioDelegate* aKit) { audio_ = aKit; }
  void setVideoKit(TBAVDelegate* aKit, ITbConfBusiness* aEngine) {
    video_ = aKit;
    engine_ = aEngine;
  }

  void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool) override {
    // Result 0 alone is passed on as a join. A later leave is forwarded regardless, as no joined
    // state is kept here.
    if (aResult != 0 || !video_ || !engine_) return;
    const char* name = engine_->GetMyName();
    // A null name is replaced by an empty text, so the kit still learns the uid.
    video_->TbConfSink_OnMeetingJoined_DisplayName(engine_->GetMyUid(), name ? name : "");
  }
  bool TbConfSink_OnMeetingLeft_WithRejoin(uint32_t, bool) override {
    // The result code and the flag are dropped, and the return value is true with or without a
    // kit.
    if (video_) video_->TbConfSink_OnMeetingLeft();
    return true;
  }
  void TbConfSink_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override {
    // aUser is dereferenced for its name, so it must not be null while a video kit is set.
    if (video_) video_->TbConfSink_OnUserJoined_DisplayName(aUser, aUser->name);
  }
  void TbConfSink_OnUserLeft_WithCloseConf(const std::shared_ptr<TBUserInfo>& aUser, bool) override {
    if (video_) video_->TbConfSink_OnUserLeft_DisplayName(aUser, aUser->name);
  }
  void OnMyAudioEnabled() override {
    if (audio_) audio_->OnMyAudioEnabled();
  }
  void OnMyAudioDisabled() override {
    if (audio_) audio_->OnMyAudioDisabled();
  }
  void OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) override {
    if (video_) video_->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
  }
  void OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) override {
    if (video_) video_->OnMyVideoDisabled_WithChanel(aDevType, aChannel);
  }
  void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel, uint64_t aOld,
                                                         uint64_t aNew) override {
    if (video_) video_->OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(aDevType, aChannel, aOld, aNew);
  }
  void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                              int64_t aChannel) override {
    if (video_) video_->OnUserVideoEnabled_DevType_WithChannel(aUser, aDevType, aChannel);
  }
  void OnUserVideoDisabled_DevType_WithChannel_Left(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                                    int64_t aChannel, bool) override {
    // The kit's call has no place for the last flag, so a user who left looks the same as one who
    // switched the video off.
    if (video_) video_->OnUserVideoDisabled_DevType_WithChannel(aUser, aDevType, aChannel);
  }
  void TbConfSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld) override {
    // The third argument is fixed to false, whatever the two sync infos hold.
    if (video_) video_->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(aNew, aOld, false);
  }

 private:
  // Raw pointers: each object must outlive its use here or be replaced through its setter first.
  ITbConfBusiness* engine_ = nullptr;
  TBAudioDelegate* audio_ = nullptr;
  TBAVDelegate* video_ = nullptr;
};
