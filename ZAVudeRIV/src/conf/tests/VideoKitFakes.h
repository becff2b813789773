/*
 * Turns the video kit's calls into short texts, so that a test can compare a list of lines with
 * what it expects. The factory from RecordingEngine hands the glue a RecordingAvModule, which
 * writes into an EngineCalls shared with the test; RecordingVideoContext and VideoKitReceiver keep
 * their own lists. Take() hands over the lines and empties the list, so each check sees what came
 * since the last one. The engine and conference lists are locked, but the receiver's is not, so
 * its callbacks must come on the thread that reads them. User and Frame build the input.
 */
#pragma once
// Stand-ins for the video kit's tests: an engine that records what it is asked, a conference
// context that records the kit's conference calls, and receivers of the kit's callbacks.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TBVideo/src/AvModule/IAvModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoBitrateDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoViewOutPutDelegate.h"

namespace video_kit_test {

// What an engine was asked, one text a call; the engine itself lives as long as the glue.
struct EngineCalls {
  // Held by this header's code around the lines, the updates and the pictures. The sink and
  // refusePlayChannels are used without it, so set them while no other thread is using the engine.
  std::mutex mutex;
  std::vector<std::string> lines;
  // Kept as whole structures, so a test can look at any field; Take() neither returns nor clears
  // them.
  std::vector<_CapVideoConfigure> updates;
  // Not owned. The factory sets it and SetSink replaces it; a test can call through it as the
  // engine would. The engine's destructor does not reset it, so it must not be used once its owner
  // is gone.
  IAvModuleSink* sink = nullptr;
  bool refusePlayChannels = false;

  // Takes the lock itself, and std::mutex is not recursive, so a caller must not already hold it.
  void Add(std::string aLine) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(aLine));
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(lines, {});
  }
  // Returns a copy and leaves the list as it is, unlike Take(); ClearPictures() empties it.
  std::vector<std::vector<uint8_t>> Pictures() {
    std::lock_guard<std::mutex> lock(mutex);
    return capturedPictures;
  }
  void ClearPictures() {
    std::lock_guard<std::mutex> lock(mutex);
    capturedPictures.clear();
  }
  std::vector<std::vector<uint8_t>> capturedPictures;
};

class RecordingAvModule : public IAvModule {
 public:
  explicit RecordingAvModule(std::shared_ptr<EngineCalls> aCalls) : calls_(std::move(aCalls)) {}
  // The shared ownership of the calls lets this line be written during destruction and still be
  // read by the test afterwards.
  ~RecordingAvModule() override { calls_->Add("released"); }

  void SetSink(IAvModuleSink* aSink) override { calls_->sink = aSink; }
  void Prepare() override {}
  bool ConfigureVideoSource(_VideoSrcConfigure aSource) override {
    calls_->Add("source " + std::to_string(aSource.Width) + "x" + std::to_string(aSource.Height));
    return true;
  }
  bool InputCaptureVideoData(const uint8_t* aData, int32_t aLength) override {
    std::lock_guard<std::mutex> lock(calls_->mutex);
    // The bytes are copied, since the caller may reuse its buffer after the call. A picture leaves
    // no text line.
    calls_->capturedPictures.emplace_back(aData, aData + aLength);
    return true;
  }
  bool StartVideoCapture(const _CapVideoConfigure* aConfig) override {
    calls_->Add("start capture " + std::to_string(aConfig->Width) + "x" + std::to_string(aConfig->Height) + " " +
                std::to_string(aConfig->BitRate));
    return true;
  }
  int32_t UpdateEncodeParam(int32_t, const _CapVideoConfigure* aConfig) override {
    std::lock_guard<std::mutex> lock(calls_->mutex);
    // The configuration is copied out of the caller's pointer; the channel is not recorded.
    calls_->updates.push_back(*aConfig);
    return 0;
  }
  void InputPeerStatistics(int32_t, const _PeerStatistics*) override {}
  void StopVideoCapture(int32_t aChannel) override { calls_->Add("stop capture " + std::to_string(aChannel)); }
  // For the audio methods, nothing is available or running and no start succeeds, while stopping
  // the capture reports true.
  bool IsAudioCaptureAvailable() override { return false; }
  bool IsAudioPlayAvailable() override { return false; }
  void ConfigureAudio() override {}
  bool CreatePlayChannel(int32_t, int32_t, int32_t, int32_t, int32_t* aId, bool) override {
    // A refusal comes before anything else: the caller's id is not written, no number is used up
    // and no line is added.
    if (calls_->refusePlayChannels) return false;
    *aId = nextId_++;
    calls_->Add("create " + std::to_string(*aId));
    return true;
  }
  void SetPlayWindow(int32_t aId, AvWindow aWindow, int32_t, int32_t) override {
    // Only whether there is a window is noted, because a pointer's value would differ from run to
    // run.
    calls_->Add("window " + std::to_string(aId) + (aWindow ? " view" : " none"));
  }
  bool InputPlayVideoData(int32_t aId, const uint8_t*, int32_t aLength, int32_t aTime, int32_t aKey) override {
    // A 4-byte key frame at time 100 on channel 1 becomes "input 1 len4 t100 key". The line is
    // written even when the input is then refused.
    calls_->Add("input " + std::to_string(aId) + " len" + std::to_string(aLength) + " t" + std::to_string(aTime) +
                (aKey ? " key" : ""));
    // Any positive id is accepted, without checking that the channel was created or is still open.
    return aId > 0;
  }
  void DestroyPlayChannel(int32_t aId) override { calls_->Add("destroy " + std::to_string(aId)); }
  bool StartAudioCapture() override { return false; }
  bool IsAudioCaptureRunning() override { return false; }
  bool StopAudioCapture() override { return true; }
  bool StartAudioPlay() override { return false; }
  void StopAudioPlay() override {}
  void ForwardAudioCaptureData(const uint8_t*, int32_t) override {}
  const char* ForwardAvModuleLog(const char*) override { return nullptr; }

 private:
  std::shared_ptr<EngineCalls> calls_;
  // Starts at 1 so that the ids handed out are positive, as InputPlayVideoData demands. Ids are
  // not reused after a destroy, but a new engine counts from 1 again.
  int32_t nextId_ = 1;
};

// The glue's engine factory for a recording engine.
inline auto RecordingEngine(std::shared_ptr<EngineCalls> aCalls) {
  // The calls are captured by value, so the factory keeps them alive, and engines made one after
  // another write to the same list. The module is created with plain new, and whoever receives it
  // through aModule has to delete it.
  return [aCalls](IAvModuleSink* aSink, IAvModule** aModule) {
    aCalls->sink = aSink;
    *aModule = new RecordingAvModule(aCalls);
    return true;
  };
}

// The conference as the video kit reaches it.
class RecordingVideoContext : public ConferenceContext {
 public:
  // The base gets a null pointer, so what a test relies on has to be among the methods overridden
  // here.
  RecordingVideoContext() : ConferenceContext(nullptr) {}

  void subscribeUserVideo_ChannelID_DevType(uint16_t aUid, int64_t aChannel, uint8_t aDevType) override {
    Add("subscribe " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " dev" + std::to_string(aDevType));
  }
  void unSubscribeUserVideo_ChannelID(uint16_t aUid, int64_t aChannel) override {
    Add("unsubscribe " + std::to_string(aUid) + ":" + std::to_string(aChannel));
  }
  void sendVideoData_Data_Len(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength) override {
    // Header and bytes are added under one lock, so sentHeaders[i] always belongs to
    // sentFrames[i]. Take() does not clear them.
    std::lock_guard<std::mutex> lock(mutex);
    sentHeaders.push_back(*aHeader);
    sentFrames.emplace_back(aData, aData + aLength);
  }
  void MobileSetVideoSplitMode(uint32_t aMode) override { Add("split " + std::to_string(aMode)); }
  void reqVideo() override { Add("reqVideo"); }
  void stopVideo() override { Add("stopVideo"); }
  // Points into this object, so a test sets up the local user by changing self, and the pointer is
  // good only as long as the context lives.
  CTBUserEx* selfUserInfo() override { return &self; }
  void checkBitrateDownStreamCount_DropCount_NoDropCount_UpStreamCount_DropCount_NoDropCount_StepBitrate(
      int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f, int64_t g) override {
    // The numbers keep the argument order: three for the downstream, three for the upstream, then
    // the step, as in "check 8 2 30 8 2 16 8".
    Add("check " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d) +
        " " + std::to_string(e) + " " + std::to_string(f) + " " + std::to_string(g));
  }
  int64_t upRate() override { return up; }
  int64_t downdRate() override { return down; }

  void Add(std::string aLine) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(std::move(aLine));
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(lines, {});
  }

  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<VideoStreamHeader> sentHeaders;
  std::vector<std::vector<uint8_t>> sentFrames;
  CTBUserEx self;
  // Read afresh at each call, so a test can change the rates between two ticks. 100 lies above the
  // 80 at which the network check draws its line.
  int64_t up = 100, down = 100;
};

// The screen, the bitrate receiver and the view output in one, as texts.
struct VideoKitReceiver : TBUIVideoDelegate, UIVideoBitrateDelegate, UIVideoViewOutPutDelegate {
  void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override {
    lines.push_back("open " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override {
    lines.push_back("close " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel));
  }
  void TBUIVideoDelegate_ShowTip(int64_t aCode) override { lines.push_back("tip " + std::to_string(aCode)); }
  void TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t aUid, int64_t aChannel) override {
    lines.push_back("camera on " + std::to_string(aUid) + ":" + std::to_string(aChannel));
  }
  void TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t aUid, int64_t aChannel) override {
    lines.push_back("camera off " + std::to_string(aUid) + ":" + std::to_string(aChannel));
  }
  void TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser,
                                                  const std::string& aName) override {
    lines.push_back("joined " + std::to_string(aUser->uid) + " " + aName);
  }
  void UIVideoBitrate_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                 uint64_t aHeight) override {
    lines.push_back("up " + std::to_string(aKbps) + " " + std::to_string(aWidth) + "x" + std::to_string(aHeight));
  }
  void UIVideoViewOutPut_addVideoView(const std::shared_ptr<VideoSupportView>& aView) override {
    // A view is told apart by its media data type alone, so two views of the same type give the
    // same text.
    lines.push_back("add view " + std::to_string(aView->mediaDataType()));
  }
  void UIVideoViewOutPut_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) override {
    lines.push_back("remove view " + std::to_string(aView->mediaDataType()));
  }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

// Users differ by uid only: the name is always "u", and the other numbers are 0.
inline std::shared_ptr<TBUserInfo> User(uint16_t aUid) {
  return TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(aUid, 0, 0, 0, "u",
                                                                                                      0, "");
}

// A received frame's header.
inline VideoStreamHeader Frame(uint32_t aIndex, bool aKey, uint16_t aWidth = 640, uint16_t aHeight = 480) {
  VideoStreamHeader header;
  header.keyFrame = aKey;
  header.width = aWidth;
  header.height = aHeight;
  // Derived from the index, so frame 3 carries time 300 and a test can tell from the time which
  // frame arrived.
  header.timeStamp = aIndex * 100;
  header.frameIndex = aIndex;
  // The payload passed along with this header should be 4 bytes long, or the test has to change
  // this field.
  header.payloadLength = 4;
  return header;
}

}  // namespace video_kit_test
