// The meeting window's video area in its 3 by 3 grid on a portrait phone screen: the own pane and
// eight remote panes, each showing the video view the kit bound into it. Each frame every view takes
// the next picture of its synthetic camera (352 × 288) and the area is drawn at the screen's scale.
// A frame should take under 16 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoManager.h"
#include "bench/support/BenchWindow.h"
#include "bench/support/PictureVideoKit.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"

namespace {

using namespace oskit::ui;

constexpr uint16_t kOwnUid = 1;
constexpr uint16_t kFirstRemoteUid = 2;
constexpr int kRemotePanes = 8;
constexpr int64_t kChannel = 1;

std::shared_ptr<TBUserInfo> Participant(uint16_t aUid) {
  auto user = std::make_shared<TBUserInfo>();
  user->uid = aUid;
  return user;
}

// Eight others in the meeting: the area's grid of nine, the own pane in the last cell, every
// remote pane added and its video opened as the kit reports them.
void FillTheGrid(XJ_KVideoManager& aArea) {
  aArea.addLocalVideo();
  aArea.TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, 0);
  for (int i = 0; i < kRemotePanes; ++i) {
    const auto uid = static_cast<uint16_t>(kFirstRemoteUid + i);
    auto pane = std::make_shared<XJ_VSupportView>();
    pane->setUid(uid);
    aArea.videoContainer()->addSupportView(pane);
    aArea.TBUIVideoDelegate_UserVideoOpen_Channel(Participant(uid), kChannel);
  }
  // One more counted, then gone: the count of eight others gives the grid of nine.
  aArea.setUserCount(kRemotePanes + 1);
  aArea.TBUIVideoDelegate_OnUserLeft_DisplayName(Participant(kFirstRemoteUid + kRemotePanes), "");
  aArea.videoContainer()->setNeedsLayout();
  aArea.videoContainer()->layoutIfNeeded();
}

bool EveryPaneShowsItsVideo(XJ_KVideoManager& aArea, const PictureVideoKit& aKit) {
  const auto& container = *aArea.videoContainer();
  if (container.videoSplitType() != 4 || aKit.remotes.size() != kRemotePanes) return false;
  if (aKit.local->superview() != container.localSupportView().get()) return false;
  if (container.localSupportView()->frame().size.width == 0) return false;
  for (const auto& [uid, view] : aKit.remotes) {
    const auto pane = container.findSupportView(uid);
    if (!pane || view->superview() != pane.get() || pane->frame().size.width == 0) return false;
  }
  return true;
}

void BM_MeetingWindowNinePanesAtScreenScale(benchmark::State& state) {
  oskit::Logger::shared().setLevel(oskit::LogLevel::Warning);
  BenchWindow window;
  const auto ownPictures = CameraPictures(oskit::device::AVCaptureDevicePosition::front);
  const auto remotePictures = CameraPictures(oskit::device::AVCaptureDevicePosition::back);
  const double scale = UIScreen::mainScreen().scale();
  PictureVideoKit kit;
  {
    XJ_KVideoManager area(CGRect{{0, 0}, {375, 375}}, [&kit] { return &kit; });
    FillTheGrid(area);
    if (!EveryPaneShowsItsVideo(area, kit)) {
      state.SkipWithError("the area does not show nine videos in its grid");
      return;
    }
    size_t next = 0;
    for (auto _ : state) {
      kit.local->setImage(ownPictures[next]);
      size_t offset = 0;
      // Each remote pane a few pictures apart, so that no two panes show the same picture.
      for (const auto& [uid, view] : kit.remotes) {
        view->setImage(remotePictures[(next + 3 * ++offset) % remotePictures.size()]);
      }
      next = (next + 1) % ownPictures.size();
      auto picture = UIViewRenderer::imageOfView(*area.videoContainer(), scale);
      benchmark::DoNotOptimize(picture);
      oskit::MainQueue::runUntilIdle();
    }
  }
}
BENCHMARK(BM_MeetingWindowNinePanesAtScreenScale)->Unit(benchmark::kMillisecond)->MinTime(SideBySide::minTime(3.0));

const bool ninePanesRow = SideBySide::limitTime(
    "meeting window's video area, nine panes of camera pictures drawn, ms a frame",
    "BM_MeetingWindowNinePanesAtScreenScale/min_time:3.000", 16);

}  // namespace
