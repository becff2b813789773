// The conference screen's video area on a landscape phone screen while the own camera shows as a
// thumbnail over the watched remote video: each frame both panes take the next picture of their
// synthetic camera (352 × 288) and the area is drawn at scale 2. A frame should take under 16 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "bench/support/BenchWindow.h"
#include "oskit/device/CVPixelBuffer.h"
#include "oskit/device/NV12Colour.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

using namespace oskit::ui;

constexpr double kScale = 2;
constexpr int kPicturesPerCamera = 30;
constexpr uint16_t kOwnUid = 1, kWatchedUid = 2;

std::vector<std::shared_ptr<UIImage>> CameraPictures(oskit::device::AVCaptureDevicePosition aCamera) {
  oskit::device::SyntheticCameraSource camera(aCamera);
  std::vector<std::shared_ptr<UIImage>> pictures;
  for (int i = 0; i < kPicturesPerCamera; ++i) {
    auto buffer = oskit::device::CVPixelBuffer::createNV12(352, 288);
    buffer->lockBaseAddress();
    camera.drawPicture(*buffer, static_cast<uint64_t>(i));
    pictures.push_back(std::make_shared<UIImage>(oskit::device::NV12Colour::toSurface(*buffer)));
    buffer->unlockBaseAddress();
  }
  return pictures;
}

// Binds one picture view per video into the pane it is given, as the video kit binds its render views.
class PictureVideoKit : public TBUIVideoModuleKit {
 public:
  std::shared_ptr<UIImageView> local = std::make_shared<UIImageView>();
  std::shared_ptr<UIImageView> remote = std::make_shared<UIImageView>();

  void setVideoSrcConfig(uint64_t) override {}
  void setVideoCaputreConfig_BitrateType(uint64_t, uint64_t) override {}
  void setVideoModuleConfig(const std::string&) override {}
  void switchCamera() override {}
  bool isCaptureRunning() override { return true; }
  bool videoInputDeviceMute() override { return false; }
  void setVideoInputDeviceMute(bool) override {}
  uint64_t bindLocalVideoView(const ParentView& aParent) override { return attach(local, aParent); }
  uint64_t unbindLocalVideoView() override { return 0; }
  uint64_t bindVideoView_Channel_ParentView(uint16_t, int64_t, const ParentView& aParent) override {
    return attach(remote, aParent);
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
  static uint64_t attach(const std::shared_ptr<UIImageView>& aView, const ParentView& aParent) {
    aView->setContentMode(UIViewContentMode::scaleAspectFit);
    // Sampled as the kit's own video views sample their pictures.
    aView->layer().minificationFilter = CALayerContentsFilter::linear;
    aView->layer().magnificationFilter = CALayerContentsFilter::linear;
    aParent->addSubview(aView);
    return 0;
  }
};

void BM_ConferenceVideoAreaAtScale2(benchmark::State& state) {
  oskit::Logger::shared().setLevel(oskit::LogLevel::Warning);
  BenchWindow window;
  UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
  const auto ownPictures = CameraPictures(oskit::device::AVCaptureDevicePosition::front);
  const auto watchedPictures = CameraPictures(oskit::device::AVCaptureDevicePosition::back);
  PictureVideoKit kit;
  {
    KVideoManager area(CGRect{{0, 0}, {667, 375}}, &kit);
    area.TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, 0);
    auto sender = std::make_shared<TBUserInfo>();
    sender->uid = kWatchedUid;
    sender->AddVideoDeviceType_Channel_Status_Name(1, 1, 0, "camera");
    area.TBUIVideoDelegate_UserVideoOpen_Channel(sender, 1);
    area.subscribeVideo(KVideoUserModel::shareInstance()->confVideoContext().findVideoInfoItemWith_PrimaryID(kWatchedUid, 1));
    if (area.layoutVideoCount() != 2) {
      state.SkipWithError("the area does not show two videos");
      return;
    }
    size_t next = 0;
    for (auto _ : state) {
      kit.local->setImage(ownPictures[next]);
      kit.remote->setImage(watchedPictures[next]);
      next = (next + 1) % ownPictures.size();
      auto picture = UIViewRenderer::imageOfView(*area.videoContainer(), kScale);
      benchmark::DoNotOptimize(picture);
      oskit::MainQueue::runUntilIdle();
    }
  }
}
BENCHMARK(BM_ConferenceVideoAreaAtScale2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

const bool videoAreaRow = SideBySide::limitTime(
    "conference screen's video area, watched video and own thumbnail drawn, ms a frame",
    "BM_ConferenceVideoAreaAtScale2/min_time:3.000", 16);

}  // namespace
