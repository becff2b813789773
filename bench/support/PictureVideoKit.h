/*
 * Draws a run of camera pictures ahead of time and supplies a video kit that puts image views
 * where live video would go. Binding a video attaches its view to the pane that was passed, and
 * the benchmark sets pictures on the public views itself. The remaining controls do nothing or
 * return fixed answers, so no capture or decoding runs behind the panes.
 */
#pragma once
// What the video-area benchmarks show in their panes: the synthetic camera's pictures, and a video
// kit that binds one picture view per video into the pane it is given, as the real kit binds its
// render views, sampled as those views sample their pictures.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "oskit/device/CVPixelBuffer.h"
#include "oskit/device/NV12Colour.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/ui/UIImageView.h"

// Thirty CIF pictures of one camera.
inline std::vector<std::shared_ptr<oskit::ui::UIImage>> CameraPictures(oskit::device::AVCaptureDevicePosition aCamera) {
  constexpr int kPicturesPerCamera = 30;
  oskit::device::SyntheticCameraSource camera(aCamera);
  std::vector<std::shared_ptr<oskit::ui::UIImage>> pictures;
  for (int i = 0; i < kPicturesPerCamera; ++i) {
    // A new buffer per picture keeps each image independent of the next drawing. The index i is
    // passed as the picture's number, so the sequence is the same on each run.
    auto buffer = oskit::device::CVPixelBuffer::createNV12(352, 288);
    buffer->lockBaseAddress();
    camera.drawPicture(*buffer, static_cast<uint64_t>(i));
    // The conversion reads the buffer's pixels, so it stays between the lock and the unlock.
    pictures.push_back(std::make_shared<oskit::ui::UIImage>(oskit::device::NV12Colour::toSurface(*buffer)));
    buffer->unlockBaseAddress();
  }
  return pictures;
}

class PictureVideoKit : public TBUIVideoModuleKit {
 public:
  std::shared_ptr<oskit::ui::UIImageView> local = std::make_shared<oskit::ui::UIImageView>();
  // Remote views by uid. An entry appears at the first bind and stays, as unbinding does not
  // remove it.
  std::map<uint16_t, std::shared_ptr<oskit::ui::UIImageView>> remotes;

  void setVideoSrcConfig(uint64_t) override {}
  void setVideoCaputreConfig_BitrateType(uint64_t, uint64_t) override {}
  void setVideoModuleConfig(const std::string&) override {}
  void switchCamera() override {}
  bool isCaptureRunning() override { return true; }
  bool videoInputDeviceMute() override { return false; }
  void setVideoInputDeviceMute(bool) override {}
  uint64_t bindLocalVideoView(const ParentView& aParent) override { return attach(local, aParent); }
  // Unbinding leaves the view in its pane; a later bind attaches the same view again.
  uint64_t unbindLocalVideoView() override { return 0; }
  uint64_t bindVideoView_Channel_ParentView(uint16_t aUid, int64_t, const ParentView& aParent) override {
    // An unknown uid gets an empty entry here, filled on the next line. Binding uid 5 twice thus
    // uses one view, whatever the channel, and its picture is kept.
    auto& view = remotes[aUid];
    if (!view) view = std::make_shared<oskit::ui::UIImageView>();
    return attach(view, aParent);
  }
  uint64_t unbindVideoView_Channel(uint16_t, int64_t) override { return 0; }
  uint64_t playVideo_Channel(uint16_t, int64_t) override { return 0; }
  uint64_t stopVideo_Channel(uint16_t, int64_t) override { return 0; }
  uint64_t resumeVideo_Channel(uint16_t, int64_t) override { return 0; }
  uint64_t pauseVideo_Channel(uint16_t, int64_t) override { return 0; }
  void setVideoSplitMode(uint32_t) override {}
  void setScaleType_Channel_ScaleType(uint16_t, int64_t, uint64_t) override {}
  TBUIVideoDelegate* tbUIVideoDelegate() const override { return nullptr; }
  void setTbUIVideoDelegate(TBUIVideoDelegate*) override {}

 private:
  // Shared by local and remote binds so that both scale alike: the picture keeps its proportions,
  // with linear filtering whether it is shrunk or enlarged.
  static uint64_t attach(const std::shared_ptr<oskit::ui::UIImageView>& aView, const ParentView& aParent) {
    aView->setContentMode(oskit::ui::UIViewContentMode::scaleAspectFit);
    aView->layer().minificationFilter = oskit::ui::CALayerContentsFilter::linear;
    aView->layer().magnificationFilter = oskit::ui::CALayerContentsFilter::linear;
    aParent->addSubview(aView);
    return 0;
  }
};
