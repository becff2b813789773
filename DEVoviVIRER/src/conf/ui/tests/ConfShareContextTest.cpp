// Picture sharing without a meeting: the aspect-fit placement, the turning and scaling of a
// capture, the menu and what it opens, the camera screen from take to use, and a picture that may
// not be shared because nobody presents.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/api/sharepic/CGRectForContentMode.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraViewController.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/ConfShareContext.h"
#include "DEVoviVIRER/src/conf/ui/tests/AntUiFixture.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

namespace conf_share_test {

// The smaller of the two side ratios sets the scale, and the rest is split evenly on both sides.
// For 4000 × 3000 in 1920 × 1080 the ratios are 0.48 and 0.36; 0.36 gives 1440 × 1080, and (1920 -
// 1440) / 2 = 240 is the left edge.
TEST(CGRectForContentModeTest, AspectFitCentresTheContentAsLargeAsItFits) {
  struct Case {
    CGSize bounds;
    CGSize content;
    CGRect fitted;
  };
  // Smaller content is enlarged too: 960 × 540 doubles. In the portrait case 375 / 1280 × 720 =
  // 210.9375, and half of the remaining height is 228.03125. Both are exact in binary, so plain
  // equality works. The degenerate sizes below must give finite rectangles and not a division by
  // zero.
  const std::vector<Case> cases{
      {{1920, 1080}, {4000, 3000}, {{240, 0}, {1440, 1080}}},
      {{1920, 1080}, {1000, 3000}, {{780, 0}, {360, 1080}}},
      {{1920, 1080}, {3000, 1000}, {{0, 220}, {1920, 640}}},
      {{1920, 1080}, {960, 540}, {{0, 0}, {1920, 1080}}},
      {{375, 667}, {1280, 720}, {{0, 228.03125}, {375, 210.9375}}},
      // A bounds without height counts as narrower than any content.
      {{100, 0}, {50, 50}, {{0, -50}, {100, 100}}},
      // Content without height is a line across the middle, without width one down it.
      {{100, 50}, {50, 0}, {{0, 25}, {100, 0}}},
      {{100, 50}, {0, 50}, {{50, 0}, {0, 50}}},
      {{100, 50}, {0, 0}, {{0, 25}, {100, 0}}},
  };
  for (const Case& c : cases) {
    const CGRect fitted = CGRectForContentMode(oskit::ui::UIViewContentMode::scaleAspectFit, c.bounds, c.content);
    EXPECT_EQ(fitted, c.fitted) << c.content.width << " x " << c.content.height << " in " << c.bounds.width << " x "
                                << c.bounds.height;
  }
}

// A picture whose left half is red and right half blue.
std::shared_ptr<UIImage> HalvesPicture(double width, double height) {
  // Scale 1 makes the pixel size equal to the size asked for, which the size checks and the
  // sampled pixels rely on.
  auto context = oskit::ui::CGContext::createBitmap({width, height}, 1, true);
  context->setFillColor(UIColor::redColor());
  context->fillRect({{0, 0}, {width / 2, height}});
  context->setFillColor(UIColor::blueColor());
  context->fillRect({{width / 2, 0}, {width / 2, height}});
  return context->makeImage();
}

// Scaling comes before turning and limits the longer side to 1920 pixels, whichever side that is.
// 1080 × 2400 shrinks by 0.8 to 864 × 1920. 1921 × 1000 becomes 1920 × 1000, since 999.5 is
// rounded up, and is then turned to 1000 × 1920. In this table codes 2, 3 and 7 swap the sides,
// while 0, 1 and 5 keep them.
TEST(CameraViewTest, ACaptureIsTurnedByItsCodeAndScaledToTheLongestSide) {
  struct Case {
    double width, height;
    int code;
    int turnedWidth, turnedHeight;
  };
  const std::vector<Case> cases{
      {1920, 1080, 0, 1920, 1080},  // exactly the longest side stays
      {1921, 1080, 0, 1920, 1080},  // one more is scaled down, proportions kept (1079.4 rounds up)
      {1080, 2400, 1, 864, 1920},  {1000, 2200, 0, 873, 1920},  // 872.7 wide
      {1921, 1000, 3, 1000, 1920},                              // turned on its side after scaling
      {64, 32, 2, 32, 64},         {64, 32, 7, 32, 64},        {64, 32, 5, 64, 32},
  };
  for (const Case& c : cases) {
    auto turned = CameraView::rotateImage_orr(HalvesPicture(c.width, c.height), c.code);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->pixelWidth(), c.turnedWidth) << c.width << " code " << c.code;
    EXPECT_EQ(turned->pixelHeight(), c.turnedHeight) << c.width << " code " << c.code;
  }
  // Right: the picture turns a quarter clockwise, its left half on top. Down: a half turn.
  auto right = CameraView::rotateImage_orr(HalvesPicture(64, 32), 3);
  // The turned picture is 32 × 64, so these two points lie in the middle of its upper and lower
  // halves.
  EXPECT_TRUE(ant_ui_test::Near(right->colorAtPixel(16, 8), UIColor::redColor()));
  EXPECT_TRUE(ant_ui_test::Near(right->colorAtPixel(16, 56), UIColor::blueColor()));
  auto down = CameraView::rotateImage_orr(HalvesPicture(64, 32), 1);
  EXPECT_TRUE(ant_ui_test::Near(down->colorAtPixel(8, 16), UIColor::blueColor()));
  // Codes run from 0 to 7. The values just past either end are a caller's mistake and throw.
  EXPECT_THROW(CameraView::rotateImage_orr(HalvesPicture(8, 8), 8), std::logic_error);
  EXPECT_THROW(CameraView::rotateImage_orr(HalvesPicture(8, 8), -1), std::logic_error);
}

// A camera without hardware. The tests tell the devices apart by the identifier, "back" or
// "front".
std::shared_ptr<oskit::device::AVCaptureDevice> BackCamera() {
  return std::make_shared<oskit::device::AVCaptureDevice>(
      "back", "Back Camera", oskit::device::AVCaptureDevicePosition::back,
      std::make_shared<oskit::device::SyntheticCameraSource>(oskit::device::AVCaptureDevicePosition::back));
}

std::shared_ptr<oskit::device::AVCaptureDevice> FrontCamera() {
  return std::make_shared<oskit::device::AVCaptureDevice>(
      "front", "Front Camera", oskit::device::AVCaptureDevicePosition::front,
      std::make_shared<oskit::device::SyntheticCameraSource>(oskit::device::AVCaptureDevicePosition::front));
}

// Keeps each report in order: true when the camera screen takes the camera, false when it gives it
// back.
struct VideoArea : SharePicDelegate {
  void SharePicDelegate_ShowCamera(bool shown) override { told.push_back(shown); }
  std::vector<bool> told;
};

class ConfShareContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kits are members and already built here; if they failed to start, the rest would only
    // produce misleading failures.
    ASSERT_TRUE(sdk.ok());
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    oskit::device::AVCaptureDevice::setDevices({BackCamera(), FrontCamera()});
    // Without a gyro the way the phone is held comes from the device orientation, which a test can
    // set directly.
    oskit::device::CMMotionManager::setGyroAvailable(false);
    oskit::device::UIDevice::currentDevice().setOrientation(oskit::device::UIDeviceOrientation::portrait);
    window->makeKeyAndVisible();
    window->setRootViewController(screen);
    share->setDelegate(videoArea);
  }
  void TearDown() override {
    // Camera availability, the device list and the sensors are global settings, so each is put
    // back for the tests that follow.
    oskit::ui::UIImagePickerController::setCameraAvailable(true);
    oskit::device::AVCaptureDevice::resetDevices();
    oskit::device::CMMotionManager::resetSensors();
    oskit::device::UIDevice::currentDevice().reset();
    // Drops the window first, then runs what its views still had queued, while the virtual clock
    // is in force.
    window.reset();
    oskit::MainQueue::runUntilIdle();
  }

  std::vector<std::string> MenuEntries() const {
    std::vector<std::string> titles;
    for (const auto& action : share->sharePicMenu()->actions()) titles.push_back(action->title());
    return titles;
  }
  // The index depends on the camera: with one, 0 takes a picture, 1 opens the album and 2 cancels;
  // without one, 0 is the album and 1 cancels. An index past the end throws. The 400 ms let the
  // menu close and the chosen screen appear.
  void Choose(size_t entry) {
    share->sharePicMenu()->performAction(share->sharePicMenu()->actions().at(entry));
    oskit::MainQueue::advanceBy(400);
  }
  std::vector<std::filesystem::path> SharedFiles() const {
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that does not exist counts as empty and does not throw. Tests
    // compare the list before and after, so files already lying there do no harm.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(oskit::AppFolders::tmp(), error))
      if (entry.path().extension() == ".jpeg") files.push_back(entry.path());
    return files;
  }

  // Members are built from top to bottom and destroyed in reverse. The clock therefore comes
  // first, and screen stands before share, which is made from it.
  oskit::VirtualClockScope clock;
  ant_ui_test::BundlePictures pictures{{}};
  ant_ui_test::SdkKits sdk;
  std::shared_ptr<oskit::ui::UIWindow> window = std::make_shared<oskit::ui::UIWindow>();
  std::shared_ptr<oskit::ui::UIViewController> screen = std::make_shared<oskit::ui::UIViewController>();
  std::shared_ptr<ConfShareContext> share = ConfShareContext::initWithController(screen);
  std::shared_ptr<VideoArea> videoArea = std::make_shared<VideoArea>();
};

TEST_F(ConfShareContextTest, TheMenuOffersTheCameraOnlyWhereThereIsOneAndGoesOnDismissal) {
  share->sharePic();
  ASSERT_EQ(screen->presentedViewController(), share->sharePicMenu());
  EXPECT_EQ(MenuEntries(),
            (std::vector<std::string>{"ant_title_take_pictures", "ant_title_get_pictures", "common_cancel"}));
  EXPECT_FALSE(share->sharePicMenu()->alertTitle());
  EXPECT_EQ(share->sharePicMenu()->preferredStyle(), oskit::ui::UIAlertControllerStyle::alert);
  const auto tint = share->sharePicMenu()->view()->tintColor();
  ASSERT_TRUE(tint);
  EXPECT_TRUE(ant_ui_test::Near(*tint, UIColor::colorWithRed_green_blue_alpha(0, 0.66, 1, 1), 0.01));
  Choose(2);
  EXPECT_EQ(share->sharePicMenu(), nullptr);
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  // With no camera the first entry must disappear altogether, which also moves the album up to
  // index 0.
  oskit::ui::UIImagePickerController::setCameraAvailable(false);
  share->sharePic();
  EXPECT_EQ(MenuEntries(), (std::vector<std::string>{"ant_title_get_pictures", "common_cancel"}));
  // The reference to the menu is dropped at once, while the screen stays covered until the closing
  // animation has run.
  share->dismissSharePicAlertView();
  EXPECT_EQ(share->sharePicMenu(), nullptr);
  oskit::MainQueue::advanceBy(400);
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  // Leaving the meeting closes the album the menu opened.
  share->sharePic();
  Choose(0);
  auto picker = std::dynamic_pointer_cast<oskit::ui::UIImagePickerController>(screen->presentedViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->sourceType(), oskit::ui::UIImagePickerControllerSourceType::photoLibrary);
  // This notification stands for leaving the meeting; the album must close although nobody touched
  // it.
  oskit::NotificationCenter::defaultCenter().post("pleasedismissshare");
  oskit::MainQueue::advanceBy(400);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ConfShareContextTest, TheCameraScreenTakesReviewsAndHandsOnAPictureThatNobodyPresentingSharesNowhere) {
  const auto before = SharedFiles();
  share->sharePic();
  Choose(0);
  auto camera = std::dynamic_pointer_cast<CameraViewController>(screen->presentedViewController());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(videoArea->told, std::vector<bool>{true});
  ASSERT_NE(camera->cameraView(), nullptr);
  ASSERT_TRUE(camera->cameraView()->captureSession()->isRunning());
  EXPECT_TRUE(camera->reviewView()->isHidden());

  // Taking a picture crosses threads. Virtual time moves on first, then the test waits for the
  // capture queue to finish its work, and only then runs the main queue, where the review appears.
  // Leaving out a step would check too early.
  camera->push();
  oskit::MainQueue::advanceBy(100);
  camera->cameraView()->captureOutput()->queue()->waitUntilIdle();
  oskit::MainQueue::runUntilIdle();
  ASSERT_FALSE(camera->reviewView()->isHidden());
  EXPECT_TRUE(camera->cameraView()->isHidden());
  // During review the camera rests; retake() further down has to start it again.
  EXPECT_FALSE(camera->cameraView()->captureSession()->isRunning());
  // Held upright, the camera's landscape picture stands upright and is fitted to the screen.
  const auto taken = camera->reviewView()->image();
  // Kept in a variable because it is handed to addPicture() at the end, after the camera screen
  // has closed.
  ASSERT_NE(taken, nullptr);
  EXPECT_GT(taken->size().height, taken->size().width);
  EXPECT_EQ(camera->reviewView()->frame(),
            CGRectForContentMode(oskit::ui::UIViewContentMode::scaleAspectFit, {375, 667}, taken->size()));
  // The labels are Chinese for "retake" and "use". They are looked up by their visible text.
  for (const char* shown : {"重拍", "使用"}) {
    auto* button = oskit::ui::UITestDriver::findViewWithTextIn(*camera->view(), shown);
    ASSERT_NE(button, nullptr) << shown;
    EXPECT_FALSE(button->isHidden()) << shown;
  }
  window->layoutIfNeeded();
  const auto misfits = oskit::ui::LabelFitCheck::misfitsIn(*camera->view());
  EXPECT_TRUE(misfits.empty()) << oskit::ui::LabelFitCheck::describe(misfits);

  // Goes back to the live camera, and the second capture proves that the session really works
  // after a stop.
  camera->retake();
  EXPECT_TRUE(camera->reviewView()->isHidden());
  EXPECT_TRUE(camera->cameraView()->captureSession()->isRunning());
  camera->push();
  oskit::MainQueue::advanceBy(100);
  camera->cameraView()->captureOutput()->queue()->waitUntilIdle();
  oskit::MainQueue::runUntilIdle();
  // Using the picture closes the screen and gives the camera back, whether or not the picture can
  // then be shared.
  camera->use();
  oskit::MainQueue::advanceBy(400);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_EQ(videoArea->told, (std::vector<bool>{true, false}));
  // Outside a meeting nobody presents: nothing is written, nothing shared.
  EXPECT_EQ(SharedFiles(), before);
  // Asks directly as well, since use() returns nothing that would show why no file appeared.
  EXPECT_EQ(share->addPicture(taken), ConfShareContext::kNotPresenter);
  EXPECT_EQ(SharedFiles(), before);
}

TEST_F(ConfShareContextTest, CancellingTheCameraGivesItBackWithoutAPicture) {
  // Opens the camera screen without going through the menu.
  share->cameraPicTake();
  auto camera = std::dynamic_pointer_cast<CameraViewController>(screen->presentedViewController());
  ASSERT_NE(camera, nullptr);
  oskit::MainQueue::advanceBy(400);
  camera->changeDevice();
  EXPECT_EQ(camera->cameraView()->currentDevicePositon(), CameraView::kFrontCamera);
  // The position is only the view's own note; the session's input shows which device really
  // delivers.
  EXPECT_EQ(camera->cameraView()->captureSession()->inputs().front()->device()->uniqueID(), "front");
  // And back again: the front camera gives its place to the back one.
  camera->changeDevice();
  EXPECT_EQ(camera->cameraView()->currentDevicePositon(), CameraView::kBackCamera);
  const auto inputs = camera->cameraView()->captureSession()->inputs();
  // Exactly one input: the device switched away from must leave the session before or as the other
  // joins.
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs.front()->device()->uniqueID(), "back");
  // The screen stays portrait: it turns only into portrait, never away from it.
  EXPECT_EQ(camera->supportedInterfaceOrientations(), oskit::ui::UIInterfaceOrientationMaskPortrait);
  EXPECT_TRUE(camera->shouldAutorotate());
  // Turning the phone is noted for the picture, but the screen itself refuses to follow.
  oskit::device::UIDevice::currentDevice().setOrientation(oskit::device::UIDeviceOrientation::landscapeLeft);
  EXPECT_EQ(camera->lastDeviceOrientation(), CameraView::kLandscapeLeft);
  EXPECT_FALSE(camera->shouldAutorotate());
  camera->cancel();
  oskit::MainQueue::advanceBy(400);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_EQ(videoArea->told, (std::vector<bool>{true, false}));
  // The test still holds the screen, so it can see that cancelling stops the session and does not
  // merely hide it.
  EXPECT_FALSE(camera->cameraView()->captureSession()->isRunning());
}

TEST_F(ConfShareContextTest, WithOneCameraSwitchingKeepsItLiveAndTakingStillWorks) {
  // Set before the screen opens, so the front camera is missing from the start.
  oskit::device::AVCaptureDevice::setDevices({BackCamera()});
  share->cameraPicTake();
  auto camera = std::dynamic_pointer_cast<CameraViewController>(screen->presentedViewController());
  ASSERT_NE(camera, nullptr);
  oskit::MainQueue::advanceBy(400);
  ASSERT_NE(camera->cameraView(), nullptr);
  ASSERT_TRUE(camera->cameraView()->captureSession()->isRunning());
  // There is nothing to switch to, so the position must stay as it was and the running input must
  // not be taken out.
  camera->changeDevice();
  EXPECT_EQ(camera->cameraView()->currentDevicePositon(), CameraView::kBackCamera);
  const auto inputs = camera->cameraView()->captureSession()->inputs();
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs.front()->device()->uniqueID(), "back");

  camera->push();
  oskit::MainQueue::advanceBy(100);
  camera->cameraView()->captureOutput()->queue()->waitUntilIdle();
  oskit::MainQueue::runUntilIdle();
  EXPECT_FALSE(camera->reviewView()->isHidden()) << "the kept camera still takes a picture";
  camera->cancel();
  oskit::MainQueue::advanceBy(400);
}

// If the capture queue owned the view, the last reference could be dropped on that queue and the
// view would be destroyed off the main thread. The test holds a capture inside its completion,
// lets go of the view, and looks whether it ended right there.
TEST_F(ConfShareContextTest, ACaptureInFlightHoldsNoReferenceToTheCameraView) {
  auto view = std::make_shared<CameraView>(CGRect{{0, 0}, {375, 667}});
  view->showCamera({});
  ASSERT_TRUE(view->captureSession()->isRunning());
  // The session and its output outlive the view here, as they do while a capture is in flight.
  const auto session = view->captureSession();
  const auto output = view->captureOutput();
  // One promise reports that the completion has begun, the other lets it go on. The second is a
  // shared future because it is copied into the completion.
  std::promise<void> entered, released;
  std::shared_future<void> release = released.get_future().share();
  view->captureImage([&entered, release](bool, const std::shared_ptr<UIImage>&, int64_t) {
    entered.set_value();
    release.wait();
  });
  auto inCompletion = entered.get_future();
  oskit::MainQueue::advanceBy(100);
  // The capture queue runs in real time, so this waits by the real clock; the virtual one cannot
  // move it.
  ASSERT_EQ(inCompletion.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  std::weak_ptr<CameraView> dropped = view;
  view.reset();
  // Read before the completion is released. Afterwards the queue could have dropped a reference of
  // its own, and the check would pass for the wrong reason.
  const bool endedOnMain = dropped.expired();
  // Has to come before the wait on the queue, which would otherwise never end. The queue must also
  // be idle before the test returns, since the completion refers to a local variable.
  released.set_value();
  output->queue()->waitUntilIdle();
  oskit::MainQueue::runUntilIdle();
  EXPECT_TRUE(endedOnMain) << "the capture queue kept the view alive, so it would end there";
}

// A JPEG whose frame header claims 60000 x 60000 pixels: a few hundred bytes that would decode
// to gigabytes.
oskit::ui::UIImage::Bytes DecompressionBomb() {
  auto bytes = oskit::ui::UIImageJPEGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {16, 16}), 0.9);
  // Looks for the baseline frame header, marked FF C0. After the marker come two bytes of length
  // and one of precision, then the height at offset 5 and the width at offset 7, high byte first.
  // 60000 is EA60 in hexadecimal, so EA and 60 are written. The bound i + 8 keeps the last write
  // inside the data.
  for (size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] != 0xFF || bytes[i + 1] != 0xC0) continue;
    for (size_t at : {i + 5, i + 7}) {
      bytes[at] = 60000 >> 8;
      bytes[at + 1] = 60000 & 0xFF;
    }
    break;
  }
  return bytes;
}

// Decoding must fail with a null picture, and the picker must cope with being given that null: it
// closes and no file is written.
TEST_F(ConfShareContextTest, HostilePicturesFromTheAlbumAreRefusedAndThePickerCloses) {
  const auto before = SharedFiles();
  const std::vector<oskit::ui::UIImage::Bytes> hostile{
      DecompressionBomb(),
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x02},  // cut off after its header
      oskit::ui::UIImage::Bytes(4096, 0xA5),
  };
  for (size_t i = 0; i < hostile.size(); ++i) {
    share->photoSelect();
    auto picker = std::dynamic_pointer_cast<oskit::ui::UIImagePickerController>(screen->presentedViewController());
    ASSERT_NE(picker, nullptr) << i;
    auto decoded = UIImage::imageWithData(hostile[i]);
    // A soft check, so that the null picture still goes on to the picker below.
    EXPECT_EQ(decoded, nullptr) << i;
    picker->pickImage(decoded);
    oskit::MainQueue::advanceBy(400);
    EXPECT_EQ(screen->presentedViewController(), nullptr) << i;
  }
  EXPECT_EQ(SharedFiles(), before);
  EXPECT_TRUE(videoArea->told.empty()) << "the album never takes the camera";
}

TEST(CameraViewOrientationTest, GravityTellsHowThePhoneIsHeld) {
  oskit::VirtualClockScope clock;
  struct Case {
    double gx, gy;
    int64_t orientation;
  };
  // With a gyro the orientation is read from gravity and not from the device's own report.
  oskit::device::CMMotionManager::setGyroAvailable(true);
  // The axis with the stronger pull decides, and its sign picks the direction. At (-0.8, 0.7) the
  // sideways pull wins and gives 3; the tie at (-0.7, -0.7) goes to the upright axis and gives 1.
  for (const Case& c :
       std::vector<Case>{{0, -1, 1}, {0, 1, 2}, {-1, 0, 3}, {1, 0, 4}, {-0.7, -0.7, 1}, {-0.8, 0.7, 3}}) {
    // A new view for each case, so an orientation left from the previous one cannot pass for the
    // answer.
    CameraView view;
    oskit::device::CMMotionManager::pushGravity(c.gx, c.gy, 0);
    // Gives the motion update time to arrive; the orientation is read only after it.
    oskit::MainQueue::advanceBy(20);
    EXPECT_EQ(view.currentOrientation(), c.orientation) << c.gx << ", " << c.gy;
  }
  // This test has no fixture to clean up after it, so it resets the global sensors itself.
  oskit::device::CMMotionManager::resetSensors();
}

}  // namespace conf_share_test
