#include <gtest/gtest.h>

#include <fstream>

#include "DeviceFixture.h"
#include "oskit/device/CameraFrameSource.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
class CameraAndAlbumTest : public DeviceFixture {};

std::shared_ptr<UIImage> solid(CGFloat width) { return UIImage::imageWithColor(UIColor::blackColor(), {width, 10}); }
}  // namespace

TEST_F(CameraAndAlbumTest, AccessIsAskedOnceUndecidedAndAnsweredOnTheMainQueue) {
  auto& camera = CameraAccess::shared();
  EXPECT_EQ(camera.authorizationStatusForVideo(), AVAuthorizationStatus::notDetermined);
  std::vector<bool> answers;
  camera.requestAccessForVideo_completionHandler([&](bool granted) { answers.push_back(granted); });
  runMainQueue();
  EXPECT_TRUE(answers.empty());  // the user has not answered
  camera.answerAccessRequest(false);
  EXPECT_TRUE(answers.empty());
  runMainQueue();
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_EQ(camera.authorizationStatusForVideo(), AVAuthorizationStatus::denied);

  // Decided: later requests are answered at once with the decision.
  camera.requestAccessForVideo_completionHandler([&](bool granted) { answers.push_back(granted); });
  camera.setAuthorizationStatus(AVAuthorizationStatus::authorized);
  camera.requestAccessForVideo_completionHandler([&](bool granted) { answers.push_back(granted); });
  runMainQueue();
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(camera.accessRequestCount(), 3);
}

TEST_F(CameraAndAlbumTest, FramesReachTheHandlerOnlyWhileTheSessionRuns) {
  auto source = std::make_shared<CameraFrameSource>();
  std::vector<CGFloat> widths;
  source->setFrameHandler([&](const std::shared_ptr<UIImage>& frame) {
    widths.push_back(frame->size().width);
    source->stopRunning();  // a reader stops after a decoded frame
  });
  source->setSessionPreset({1920, 1080});
  source->feedFrame(solid(1));  // not running yet
  source->startRunning();
  source->feedFrame(solid(2));
  source->feedFrame(solid(3));  // arrives after the handler stopped the session
  EXPECT_TRUE(widths.empty());
  runMainQueue();
  EXPECT_EQ(widths, (std::vector<CGFloat>{2}));

  // A picture file in front of the camera; a file that is no picture is refused.
  auto png = UIImagePNGRepresentation(*solid(7));
  std::ofstream("frame.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream("frame.txt") << "not a picture";
  source->startRunning();
  EXPECT_TRUE(source->feedImageFile("frame.png"));
  EXPECT_FALSE(source->feedImageFile("frame.txt"));
  EXPECT_FALSE(source->feedImageFile("missing.png"));
  runMainQueue();
  EXPECT_EQ(widths, (std::vector<CGFloat>{2, 7}));
  EXPECT_EQ(source->startCount(), 2);
  EXPECT_EQ(source->deliveredFrameCount(), 2);
  EXPECT_EQ(source->sessionPreset(), (CGSize{1920, 1080}));

  // A frame still queued when the session goes away is dropped.
  source->startRunning();
  source->feedFrame(solid(9));
  source.reset();
  runMainQueue();
  EXPECT_EQ(widths.size(), 2u);
}

TEST_F(CameraAndAlbumTest, AlbumKeepsPicturesAndBytesAndReportsFailures) {
  auto& album = PhotoAlbum::shared();
  std::vector<std::string> outcomes;
  auto note = [&](const NSError* error) { outcomes.push_back(error ? error->localizedDescription : "saved"); };
  album.UIImageWriteToSavedPhotosAlbum(solid(4), note);
  album.saveImageData_withUniformTypeIdentifier("GIF89a...", "com.compuserve.gif", note);
  album.setFailure(NSError{"album", -1, "denied"});
  album.UIImageWriteToSavedPhotosAlbum(solid(5), note);
  EXPECT_TRUE(outcomes.empty());
  runMainQueue();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"saved", "saved", "denied"}));
  ASSERT_EQ(album.savedItems().size(), 2u);
  EXPECT_EQ(album.savedItems()[0].image->size().width, 4);
  EXPECT_EQ(album.savedItems()[1].data, "GIF89a...");
  EXPECT_EQ(album.savedItems()[1].uniformTypeIdentifier, "com.compuserve.gif");
}
