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
#include "bench/support/BenchWindow.h"
#include "bench/support/PictureVideoKit.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

using namespace oskit::ui;

constexpr double kScale = 2;
constexpr uint16_t kOwnUid = 1, kWatchedUid = 2;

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
      kit.remotes[kWatchedUid]->setImage(watchedPictures[next]);
      next = (next + 1) % ownPictures.size();
      auto picture = UIViewRenderer::imageOfView(*area.videoContainer(), kScale);
      benchmark::DoNotOptimize(picture);
      oskit::MainQueue::runUntilIdle();
    }
  }
}
BENCHMARK(BM_ConferenceVideoAreaAtScale2)->Unit(benchmark::kMillisecond)->MinTime(SideBySide::minTime(3.0));

const bool videoAreaRow = SideBySide::limitTime(
    "conference screen's video area, watched video and own thumbnail drawn, ms a frame",
    "BM_ConferenceVideoAreaAtScale2/min_time:3.000", 16);

}  // namespace
