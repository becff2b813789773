/*
 * Closes a loop between kit calls and pixels: a successful bind puts a stamped picture into a
 * pane, the test draws the container, and StampIn cuts out a rectangle and reads the stamp. Bind,
 * unbind, play, stop, pause and resume first go through record, which logs the call and looks up
 * the answer; only an answer of 0 lets a bind or unbind touch the views. Playing and pausing leave
 * the picture alone, so a stamp proves that a view is bound and visible, not that it was played.
 */
#pragma once
// A video kit for the video area's tests: records every call, answers what the test sets, and
// binds a view into the pane it is given that shows a synthetic-camera picture whose stamp names
// the video (frame counter = uid × 1000 + channel; the own video reads "front"), so that what a
// drawn pane shows can be read back from its pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "oskit/device/CVPixelBuffer.h"
#include "oskit/device/NV12Colour.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/video/VideoStampReader.h"

namespace kvideo_test {

// The own video is logged under this uid and channel, since the local bind and unbind calls carry
// neither.
constexpr uint16_t kOwnUid = 1;
constexpr int64_t kOwnChannel = 0;

// Distinct as long as channels stay between 0 and 999: uid 20 with channel 1 gives 20001, but uid
// 1 with channel 1000 would equal uid 2 with channel 0. The largest uid gives 65535000, which
// fits.
inline uint32_t StampOf(uint16_t aUid, int64_t aChannel) { return aUid * 1000u + static_cast<uint32_t>(aChannel); }

// A synthetic-camera picture of 352 × 288 with that stamp.
inline std::shared_ptr<oskit::ui::UIImage> CameraPicture(uint32_t aStamp, bool aFront) {
  oskit::device::SyntheticCameraSource camera(aFront ? oskit::device::AVCaptureDevicePosition::front
                                                     : oskit::device::AVCaptureDevicePosition::back);
  auto buffer = oskit::device::CVPixelBuffer::createNV12(352, 288);
  buffer->lockBaseAddress();
  camera.drawPicture(*buffer, aStamp);
  // Converted before the unlock, because the conversion still reads the buffer's pixels.
  cairo_surface_t* surface = oskit::device::NV12Colour::toSurface(*buffer);
  buffer->unlockBaseAddress();
  return std::make_shared<oskit::ui::UIImage>(surface);
}

// Tests start over by assigning a fresh instance to an existing one, so the class has to stay
// assignable and its address stays valid for a manager that holds it.
class RecordingVideoKit : public TBUIVideoModuleKit {
 public:
  struct Call {
    std::string what;
    uint16_t uid = 0;
    int64_t channel = 0;
    // Lets whole lists of calls be compared with EXPECT_EQ, including their order.
    bool operator==(const Call&) const = default;
  };

  // Answers of the view operations by name ("bindVideoView", "playVideo" ...); 0 unless set.
  std::map<std::string, uint64_t> answers;
  // Holds refused calls as well as successful ones, in the order they were made.
  std::vector<Call> calls;
  std::vector<uint32_t> splitModes;
  int cameraSwitches = 0;

  // Keeps the order of the matching calls and covers the kit's whole life, so a repeated action
  // shows up as a second entry.
  std::vector<Call> callsOf(const std::string& aWhat) const {
    std::vector<Call> found;
    for (const auto& call : calls)
      if (call.what == aWhat) found.push_back(call);
    return found;
  }

  // The settings below are accepted without a log entry, so they do not disturb tests that compare
  // the full list of calls.
  void setVideoSrcConfig(uint64_t) override {}
  void setVideoCaputreConfig_BitrateType(uint64_t, uint64_t) override {}
  void setVideoModuleConfig(const std::string&) override {}
  void switchCamera() override { ++cameraSwitches; }
  bool isCaptureRunning() override { return true; }
  bool videoInputDeviceMute() override { return false; }
  void setVideoInputDeviceMute(bool) override {}

  uint64_t bindLocalVideoView(const ParentView& aParent) override {
    const uint64_t answer = record("bindLocalVideoView", kOwnUid, kOwnChannel);
    if (answer == 0) attach(local_, aParent, CameraPicture(StampOf(kOwnUid, kOwnChannel), true));
    return answer;
  }
  uint64_t unbindLocalVideoView() override {
    const uint64_t answer = record("unbindLocalVideoView", kOwnUid, kOwnChannel);
    // The view is only taken out of its pane and kept in local_, so the next bind puts the same
    // one back.
    if (answer == 0 && local_) local_->removeFromSuperview();
    return answer;
  }
  uint64_t bindVideoView_Channel_ParentView(uint16_t aUid, int64_t aChannel, const ParentView& aParent) override {
    const uint64_t answer = record("bindVideoView", aUid, aChannel);
    // Indexing creates an empty entry for a new video, and attach fills it through the reference.
    if (answer == 0) attach(remote_[{aUid, aChannel}], aParent, CameraPicture(StampOf(aUid, aChannel), false));
    return answer;
  }
  uint64_t unbindVideoView_Channel(uint16_t aUid, int64_t aChannel) override {
    const uint64_t answer = record("unbindVideoView", aUid, aChannel);
    if (answer == 0) {
      // An unbind of a video that was never bound still gives the set answer and changes no view.
      if (auto found = remote_.find({aUid, aChannel}); found != remote_.end()) {
        found->second->removeFromSuperview();
        // Unlike the own view, a remote one is forgotten, so binding it again builds a new view.
        remote_.erase(found);
      }
    }
    return answer;
  }
  uint64_t playVideo_Channel(uint16_t aUid, int64_t aChannel) override { return record("playVideo", aUid, aChannel); }
  uint64_t stopVideo_Channel(uint16_t aUid, int64_t aChannel) override { return record("stopVideo", aUid, aChannel); }
  uint64_t resumeVideo_Channel(uint16_t aUid, int64_t aChannel) override {
    return record("resumeVideo", aUid, aChannel);
  }
  uint64_t pauseVideo_Channel(uint16_t aUid, int64_t aChannel) override { return record("pauseVideo", aUid, aChannel); }
  void setVideoSplitMode(uint32_t aMode) override { splitModes.push_back(aMode); }
  void setScaleType_Channel_ScaleType(uint16_t, int64_t, uint64_t) override {}
  TBUIVideoDelegate* tbUIVideoDelegate() const override { return delegate_; }
  void setTbUIVideoDelegate(TBUIVideoDelegate* aDelegate) override { delegate_ = aDelegate; }

 private:
  uint64_t record(const std::string& aWhat, uint16_t aUid, int64_t aChannel) {
    // Logged before the answer is looked up, so a test can see that a failing call was attempted.
    calls.push_back({aWhat, aUid, aChannel});
    auto found = answers.find(aWhat);
    return found == answers.end() ? 0 : found->second;
  }

  // Takes the caller's pointer by reference so that a newly made view is stored there. If a view
  // already exists it is reused with its old picture, and the one passed in is dropped.
  static void attach(std::shared_ptr<oskit::ui::UIImageView>& aView, const ParentView& aParent,
                     std::shared_ptr<oskit::ui::UIImage> aPicture) {
    if (!aParent) return;
    if (!aView) {
      aView = std::make_shared<oskit::ui::UIImageView>(std::move(aPicture));
      // Keeps the picture's proportions in panes of another shape, so the stamp is scaled but not
      // distorted.
      aView->setContentMode(oskit::ui::UIViewContentMode::scaleAspectFit);
      aView->setBackgroundColor(oskit::ui::UIColor::blackColor());
    }
    aParent->addSubview(aView);
    // The view gets no frame here; its size is left to the pane's next layout.
    aParent->setNeedsLayout();
  }

  std::shared_ptr<oskit::ui::UIImageView> local_;
  // Keyed by uid and channel together, because one user can send several videos.
  std::map<std::pair<uint16_t, int64_t>, std::shared_ptr<oskit::ui::UIImageView>> remote_;
  TBUIVideoDelegate* delegate_ = nullptr;
};

// The stamp drawn inside a rectangle of a drawn picture, or nothing.
inline std::optional<testkit::VideoStampReading> StampIn(const oskit::ui::UIImage& aDrawn, oskit::ui::CGRect aPlace) {
  const double scale = aDrawn.scale();
  const int width = static_cast<int>(aPlace.width() * scale), height = static_cast<int>(aPlace.height() * scale);
  // A hidden pane has an empty frame, which ends here as "no stamp" before a surface without
  // pixels is made.
  if (width <= 0 || height <= 0) return std::nullopt;
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(part);
  // The negative offset brings the rectangle's corner to the origin of the small surface: for a
  // rectangle starting at x = 256, the drawing is shifted 256 pixels to the left.
  cairo_set_source_surface(cr, aDrawn.CGImage(), -aPlace.minX() * scale, -aPlace.minY() * scale);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Finishes pending drawing before the reader looks at the pixels directly.
  cairo_surface_flush(part);
  auto reading = testkit::VideoStampReader::readSurface(part);
  cairo_surface_destroy(part);
  return reading;
}

}  // namespace kvideo_test
