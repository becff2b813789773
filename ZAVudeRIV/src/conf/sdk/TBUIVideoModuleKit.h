#pragma once
// The conference's video component as the screens see it. The view operations answer the codes of
// VideoViewResult.
#include <cstdint>
#include <memory>
#include <string>

namespace oskit::ui {
class UIView;
}
class TBUIVideoDelegate;

class TBUIVideoModuleKit {
 public:
  using ParentView = std::shared_ptr<oskit::ui::UIView>;

  virtual ~TBUIVideoModuleKit() = default;

  // Resolution types: 1 352 × 288, 2 640 × 480. Bitrate types 1..5: 128, 128, 128, 256, 512 kbit/s.
  virtual void setVideoSrcConfig(uint64_t aResolutionType) = 0;
  virtual void setVideoCaputreConfig_BitrateType(uint64_t aResolutionType, uint64_t aBitrateType) = 0;
  virtual void setVideoModuleConfig(const std::string& aJsonText) = 0;
  virtual void switchCamera() = 0;
  virtual bool isCaptureRunning() = 0;
  // True while the own camera is not enabled by the conference.
  virtual bool videoInputDeviceMute() = 0;
  // Muting stops the own camera; unmuting asks the conference for it.
  virtual void setVideoInputDeviceMute(bool aMute) = 0;

  virtual uint64_t bindLocalVideoView(const ParentView& aParent) = 0;
  virtual uint64_t unbindLocalVideoView() = 0;
  virtual uint64_t bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel, const ParentView& aParent) = 0;
  virtual uint64_t unbindVideoView_Channel(uint16_t aUid, int64_t aChannel) = 0;
  virtual uint64_t playVideo_Channel(uint16_t aUid, int64_t aChannel) = 0;
  virtual uint64_t stopVideo_Channel(uint16_t aUid, int64_t aChannel) = 0;
  virtual uint64_t resumeVideo_Channel(uint16_t aUid, int64_t aChannel) = 0;
  virtual uint64_t pauseVideo_Channel(uint16_t aUid, int64_t aChannel) = 0;
  virtual void setVideoSplitMode(uint32_t aMode) = 0;
  // 1 fit, 2 fill, 3 fill turned a quarter when picture and view lie differently.
  virtual void setScaleType_Channel_ScaleType(uint16_t aUid, int64_t aChannel, uint64_t aType) = 0;

  virtual TBUIVideoDelegate* tbUIVideoDelegate() const = 0;
  virtual void setTbUIVideoDelegate(TBUIVideoDelegate* aDelegate) = 0;
};
