/*
 * Drives the camera permission, a camera frame source, the photo album and the photo picker, with
 * the test standing in for the user and the lens. Permission answers, frames and results of saving
 * wait on the main queue until runMainQueue, so several tests first check that nothing has arrived
 * yet. Writes of album resources and the album's authorization answer are instead reported off the
 * main thread. Camera access and the album are shared objects, and the expected counts and
 * identifiers hold only if each test starts with them fresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DeviceFixture.h"
#include "oskit/device/CameraFrameSource.h"
#include "oskit/device/PhotoPickerController.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
class CameraAndAlbumTest : public DeviceFixture {};

// The width serves as the picture's identity: a test gives each picture its own width and later
// reads it back to tell which one arrived.
std::shared_ptr<UIImage> solid(CGFloat width) { return UIImage::imageWithColor(UIColor::blackColor(), {width, 10}); }
}  // namespace

TEST_F(CameraAndAlbumTest, AccessIsAskedOnceUndecidedAndAnsweredOnTheMainQueue) {
  auto& camera = CameraAccess::shared();
  EXPECT_EQ(camera.authorizationStatusForVideo(), AVAuthorizationStatus::notDetermined);
  std::vector<bool> answers;
  // With the status undecided the handler is held, and even running the main queue does not call
  // it. Only answerAccessRequest lets it go, and then by way of the main queue.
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
  // The middle request was made while access was denied and still hears false, although the status
  // became authorized before the queue ran. The answer is thus fixed when the request is made, not
  // when it is delivered.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  // Requests made after the decision count too, not just the one that was put to the user.
  EXPECT_EQ(camera.accessRequestCount(), 3);
}

TEST_F(CameraAndAlbumTest, FramesReachTheHandlerOnlyWhileTheSessionRuns) {
  auto source = std::make_shared<CameraFrameSource>();
  std::vector<CGFloat> widths;
  // The handler captures source by reference. A copy of the pointer would make the source own
  // itself through its handler, and the reset at the end of the test would not destroy it.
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
  // Whether the session runs is checked twice. Frame 1 was fed before the start and is missing
  // although the session runs by the time the queue does; frame 3 was fed while running and is
  // missing because the handler had stopped the session before its turn.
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
  // Only frames that reached the handler count: 2 and 7, not 3, which was accepted and then
  // dropped.
  EXPECT_EQ(source->deliveredFrameCount(), 2);
  EXPECT_EQ(source->sessionPreset(), (CGSize{1920, 1080}));

  // A frame still queued when the session goes away is dropped.
  source->startRunning();
  source->feedFrame(solid(9));
  // The handler calls stopRunning through this very pointer, so a delivery after the reset would
  // go through null.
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
  // Set after two saves whose outcomes are still queued. Both report "saved" below, so an outcome
  // is settled when the save is called and the failure touches only the later one.
  album.setFailure(NSError{"album", -1, "denied"});
  album.UIImageWriteToSavedPhotosAlbum(solid(5), note);
  EXPECT_TRUE(outcomes.empty());
  runMainQueue();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"saved", "saved", "denied"}));
  // The save that failed leaves nothing in the album.
  ASSERT_EQ(album.savedItems().size(), 2u);
  EXPECT_EQ(album.savedItems()[0].image->size().width, 4);
  EXPECT_EQ(album.savedItems()[1].data, "GIF89a...");
  EXPECT_EQ(album.savedItems()[1].uniformTypeIdentifier, "com.compuserve.gif");
}

TEST_F(CameraAndAlbumTest, VideoResourcesAreWrittenOffTheMainThreadAndNeverOverAnExistingFile) {
  auto& album = PhotoAlbum::shared();
  const auto video = album.addVideoAsset("video bytes", "clip.mov");
  // A live photo counts as an image asset with a subtype of its own, and its moving part is the
  // second of its two resources. The missing name stays missing on that resource; none is made up.
  const auto live = album.addLivePhotoAsset(solid(3), "paired bytes", std::nullopt);
  EXPECT_EQ(video.mediaType, PHAssetMediaType::video);
  EXPECT_EQ(live.mediaType, PHAssetMediaType::image);
  EXPECT_EQ(live.mediaSubtypes, PHAssetMediaSubtypePhotoLive);
  const auto resources = album.assetResourcesForAsset(live);
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[1].type, PHAssetResourceType::pairedVideo);
  EXPECT_EQ(resources[1].originalFilename, std::nullopt);
  ASSERT_EQ(album.assetResourcesForAsset(video).size(), 1u);
  EXPECT_EQ(album.assetResourcesForAsset(video)[0].originalFilename, "clip.mov");

  const auto folder = std::filesystem::path(testing::TempDir()) / "resources";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  struct Outcome {
    long code;
    bool onMainThread;
  };
  std::vector<Outcome> outcomes;
  auto note = [&](const NSError* error) { outcomes.push_back({error ? error->code : 0, oskit::MainQueue::isMainThread()}); };
  const auto target = (folder / "out.mov").string();
  // Writes now wait until finishHeldResourceWrites, which lets the test see both pending. They
  // share one target on purpose: the first creates the file and the second finds it there.
  album.setHoldsResourceWrites(true);
  album.writeDataForAssetResource_toFile_options_completionHandler(album.assetResourcesForAsset(video)[0], target, note);
  album.writeDataForAssetResource_toFile_options_completionHandler(resources[1], target, note);
  EXPECT_EQ(album.heldResourceWrites(), 2u);
  EXPECT_TRUE(outcomes.empty());
  album.finishHeldResourceWrites();
  // The outcomes are read without a lock or a wait, which works only because both handlers have
  // finished by the time finishHeldResourceWrites returns.
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].code, 0);
  EXPECT_EQ(outcomes[1].code, 516) << "a file is at the path already";
  EXPECT_FALSE(outcomes[0].onMainThread);
  std::ifstream in(target);
  // The refused write left the first one's bytes in place.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "video bytes");

  std::vector<std::pair<PHAuthorizationStatus, bool>> answers;
  album.setAuthorizationStatus(PHAuthorizationStatus::denied);
  album.requestAuthorization([&](PHAuthorizationStatus status) { answers.emplace_back(status, oskit::MainQueue::isMainThread()); });
  // The answer has come without the main queue being run, on another thread. A handler that
  // touches views has to move to the main queue itself.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, PHAuthorizationStatus::denied);
  EXPECT_FALSE(answers[0].second);
  EXPECT_EQ(album.authorizationRequests(), 1);
}

namespace {
// Allows a selection while fewer than allowed assets are selected, and notes the identifiers of
// those it refuses. The picker asks before adding the asset, so with allowed at 1 the first
// question compares 0 < 1 and passes, and the second compares 1 < 1 and is refused.
class RefusingPickerClient : public PhotoPickerControllerDelegate {
 public:
  size_t allowed = 1;
  std::vector<std::string> refused;
  std::vector<PHAsset> picked;
  bool assetsPickerController_shouldSelectAsset(PhotoPickerController& picker, const PHAsset& asset) override {
    if (picker.selectedAssets().size() < allowed) return true;
    refused.push_back(asset.localIdentifier);
    return false;
  }
  void assetsPickerController_didFinishPickingAssets(PhotoPickerController&, const std::vector<PHAsset>& assets) override {
    picked = assets;
  }
};
}  // namespace

TEST_F(CameraAndAlbumTest, APickerDelegateMayRefuseASelectionAndReceivesThePickedAssets) {
  auto& album = PhotoAlbum::shared();
  album.addAsset(solid(3));
  album.addVideoAsset("bytes", std::nullopt);
  auto client = std::make_shared<RefusingPickerClient>();
  // Nine is far above the two assets in the album, so a refusal can come only from the delegate
  // and not from the picker's own limit.
  auto picker = PhotoPickerController::initWithMaxImagesCount(9);
  picker->setPickerDelegate(client);
  bool completionHeard = false;
  picker->setDidFinishPickingPhotos([&](const std::vector<PHAsset>&) { completionHeard = true; });
  auto grid = std::dynamic_pointer_cast<PhotoPickerGridController>(picker->viewControllers().front());
  ASSERT_NE(grid, nullptr);
  // Grid positions count from 0 and identifiers from 1: position 1 is the video, and position 0 is
  // the picture "asset-1", which is refused because the video already fills the one place.
  grid->selectAssetAtIndex(1);
  grid->selectAssetAtIndex(0);
  EXPECT_EQ(client->refused, (std::vector<std::string>{"asset-1"}));
  ASSERT_EQ(picker->selectedAssets().size(), 1u);
  grid->selectAssetAtIndex(1);  // already selected: not asked again
  EXPECT_EQ(client->refused.size(), 1u);
  grid->doneButtonClick();
  ASSERT_EQ(client->picked.size(), 1u);
  EXPECT_EQ(client->picked[0].mediaType, PHAssetMediaType::video);
  // The delegate received the assets, so the completion block was not called as well.
  EXPECT_FALSE(completionHeard);
}
