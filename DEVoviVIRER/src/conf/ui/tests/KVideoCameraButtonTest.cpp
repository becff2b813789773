/*
 * Drives a video manager through the callbacks a video kit would make, then reads back where its
 * container puts the camera button and whether it shows. Each manager is built over the fixture's
 * recording kit, which counts the camera switches a press asks for.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DEVoviVIRER/src/conf/ui/tests/ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/tests/KVideoTestKit.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace kvideo_camera_button_test {

using namespace kvideo_test;
using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;

class KVideoCameraButtonTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    ConfPanelsFixture::SetUp();
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(
        oskit::ui::UIInterfaceOrientation::landscapeRight);
    // The button is expected at 20 × 20, half of this 40 × 40 picture, so the picture has to be
    // written before a manager is built.
    writeKitPicture("ic_camera_change", oskit::ui::UIColor::whiteColor(), {40, 40});
  }
  // Managers are given its address; as a fixture member it outlives those made inside the tests.
  RecordingVideoKit kit;
};

// The button sits 8 points inside the top-right corner of the own picture as drawn with aspect
// fit (352 × 288), at half the picture's size.
TEST_F(KVideoCameraButtonTest, TheCameraButtonSitsInTheCornerOfTheDrawnPicture) {
  struct Case {
    const char* what;
    CGSize area;
    bool shareData, remote;
    CGPoint want;
  };
  // On 1024 × 576 the picture is scaled by 2 to 704 × 576 with bands of 160, so x = 160 + 704 - 8
  // - 20 = 836. Beside shared content the pane is 1024 × 288: scale 1, bands of 336, x = 336 + 352
  // - 28 = 660, and y stays 8 because it counts from the pane's own top.
  const Case cases[] = {
      {"own video alone on a wide area: bands left and right", {1024, 576}, false, false, {836, 8}},
      {"own video alone on a tall area: bands above and below", {400, 600}, false, false, {372, 600.0 / 2 - 400.0 * 288 / 352 / 2 + 8}},
      {"thumbnail of the picture's own shape", {1024, 576}, false, true, {228, 8}},
      {"lower half beside shared content", {1024, 576}, true, true, {660, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KVideoManager manager(CGRect{{0, 0}, c.area}, &kit);
    manager.setHasShareData(c.shareData);
    manager.TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
    if (c.remote) {
      auto sender = std::make_shared<TBUserInfo>();
      sender->uid = 40;
      sender->AddVideoDeviceType_Channel_Status_Name(1, 1, 0, "cam");
      manager.TBUIVideoDelegate_UserVideoOpen_Channel(sender, 1);
      // Comes after the open callback, since the item is looked up by the sender's uid 40 and
      // channel 1.
      manager.subscribeVideo(KVideoUserModel::shareInstance()->confVideoContext().findVideoInfoItemWith_PrimaryID(40, 1));
    }
    auto button = manager.videoContainer()->cameraButton();
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->frame().origin.x, c.want.x, 1e-6);
    EXPECT_NEAR(button->frame().origin.y, c.want.y, 1e-6);
    EXPECT_EQ(button->frame().size, (CGSize{20, 20}));
    EXPECT_FALSE(button->isHidden());
  }
}

TEST_F(KVideoCameraButtonTest, TheButtonSwitchesTheCameraAndHidesWithItsPane) {
  KVideoManager manager(CGRect{{0, 0}, {1024, 576}}, &kit);
  auto button = manager.videoContainer()->cameraButton();
  manager.videoContainer()->layoutIfNeeded();
  EXPECT_TRUE(button->isHidden());
  // No layout is asked for after this, so the callback itself has to bring the button out.
  manager.TBUIVideoDelegate_LocalCameraEnable_Channel(kOwnUid, kOwnChannel);
  EXPECT_FALSE(button->isHidden());
  button->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  EXPECT_EQ(kit.cameraSwitches, 1);
}

}  // namespace kvideo_camera_button_test
