/*
 * Drives the conference settings list through its module kit and checks the rows, the controls'
 * enabled states and where user choices end up. The fixture builds an engine, a context over it, a
 * kit over the context and a panel in a key window; the list appears once a parent view is given
 * to the kit. Tests change the engine or camera state, post a notification by name and then read
 * the controls. In the other direction, taps or control events must arrive as recorded calls in
 * the engine or the camera delegate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoleEngine.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfSetTableView.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfSetModuleKitImpl.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/ReferencePictures.h"

using oskit::ui::CGRect;
using oskit::ui::LabelFitCheck;
using oskit::ui::UIApplication;
using oskit::ui::UIControlEventValueChanged;
using oskit::ui::UIScreen;
using oskit::ui::UITestDriver;
using oskit::ui::UIView;
using oskit::ui::UIWindow;

namespace {

// The conference module kit's side: the own camera's state and the chosen qualities.
class SettingsCameraEar : public TBConfSetVideoQualityDelegate {
 public:
  bool TBConfSetVideoQuality_isCaptureRunning() override { return capturing; }
  void TBConfSetVideoQuality_setVideoQuality(unsigned quality) override { qualities.push_back(quality); }
  bool capturing = false;
  // Grows by one entry per call, so comparing the whole vector also shows that no extra choice
  // arrived.
  std::vector<unsigned> qualities;
};

class TBUIConfSetModuleKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The strings file has to exist before the folder is set and the strings are reloaded. The
    // tests search for these exact texts, which are Chinese although they stand under en.lproj.
    const auto resources = oskit::AppFolders::home() / "SettingsResources";
    oskit::FileManager::createFolder(resources / "en.lproj");
    oskit::FileManager::writeAtomically(resources / "en.lproj/ZAVudeRIVBundle.json",
                                        R"({"menu_quality":"视频质量","menu_sync":"跟随主讲人的画面"})");
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::setLanguage("en");
    oskit::Localization::reload();
    UIScreen::mainScreen().setSize({667, 375}, 2);
    UIApplication::sharedApplication().reset();
    window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    window->addSubview(panel);
    // Set before any list is made, because a new list takes its initial camera state from this
    // delegate.
    kit->setVideoQualityDelegate(camera);
  }
  void TearDown() override {
    // The folder, language and application are global and outlive the fixture, so they are reset
    // here, after the kit and window are released.
    kit.reset();
    window.reset();
    UIApplication::sharedApplication().reset();
    oskit::AppFolders::setResourcesFolder({});
    oskit::Localization::setLanguage("");
    oskit::Localization::reload();
  }

  std::shared_ptr<ConfSetTableView> list() const { return std::dynamic_pointer_cast<ConfSetTableView>(kit->confSetView()); }
  std::shared_ptr<ConfSetTableView> showList() {
    kit->setConfSetViewParentView(panel);
    // Lays the rows out at once, so that callers can read cells and frames without waiting for a
    // later pass.
    window->layoutIfNeeded();
    return list();
  }

  // Declaration order matters: the context holds a pointer to the engine and the kit is made from
  // a pointer to the context. Members are destroyed in reverse, so the kit member goes before
  // both.
  RoleEngine engine;
  ConferenceContext context{&engine};
  std::shared_ptr<TBUIConfSetModuleKitImpl> kit = TBUIConfSetModuleKitImpl::initWithConfModule(&context);
  std::shared_ptr<SettingsCameraEar> camera = std::make_shared<SettingsCameraEar>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> panel = std::make_shared<UIView>(CGRect{{0, 0}, {667, 375}});
};

TEST_F(TBUIConfSetModuleKitTest, ListShowsQualityAndFollowRowsFromTheEngineState) {
  engine.following = true;
  auto shown = showList();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->superview(), panel.get());
  // The width is two thirds of the panel less 10, about 434.67. Writing 667.0 keeps the fraction;
  // integer division would give 444 - 10 = 434.
  EXPECT_EQ(shown->frame(), (CGRect{{0, 0}, {667.0 * 2 / 3 - 10, 88}}));
  ASSERT_EQ(shown->numberOfRowsInSection(0), 2);
  EXPECT_EQ(shown->cellForRowAtIndexPath({0, 0})->accessoryView(), shown->cameraSegmentControl());
  EXPECT_EQ(shown->cellForRowAtIndexPath({0, 1})->accessoryView(), shown->syncSwitch());

  const auto& quality = *shown->cameraSegmentControl();
  ASSERT_EQ(quality.numberOfSegments(), 3u);
  // Joining the titles checks their text and order in one comparison.
  EXPECT_EQ(quality.titleForSegmentAtIndex(0) + quality.titleForSegmentAtIndex(1) + quality.titleForSegmentAtIndex(2),
            "低中高");
  EXPECT_EQ(quality.selectedSegmentIndex(), 0);
  EXPECT_TRUE(shown->syncSwitch()->isOn());
  // The texts are drawn by the rows' own labels; the cells' text labels stay hidden.
  EXPECT_NE(UITestDriver::findViewWithTextIn(*shown->cellForRowAtIndexPath({0, 0})->contentView(), "视频质量"), nullptr);
  EXPECT_NE(UITestDriver::findViewWithTextIn(*shown->cellForRowAtIndexPath({0, 1})->contentView(), "跟随主讲人的画面"),
            nullptr);
  EXPECT_EQ(LabelFitCheck::describe(LabelFitCheck::misfitsIn(*panel)), "");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel, "settings_list_following"));

  // Showing the rows again gives each cell one label and one icon, not a second pair.
  const size_t pieces = shown->cellForRowAtIndexPath({0, 1})->contentView()->subviews().size();
  shown->reloadData();
  window->layoutIfNeeded();
  EXPECT_EQ(shown->cellForRowAtIndexPath({0, 1})->contentView()->subviews().size(), pieces);
}

TEST_F(TBUIConfSetModuleKitTest, QualityControlFollowsTheOwnCameraAndReachesTheDelegate) {
  auto shown = showList();
  auto& quality = *shown->cameraSegmentControl();
  EXPECT_FALSE(quality.isEnabled());

  auto& center = oskit::NotificationCenter::defaultCenter();
  center.post("notification_myvideoenabled");
  EXPECT_TRUE(quality.isEnabled());
  UITestDriver::tap(quality);  // the middle segment
  // The tapped segment's index is what the delegate receives: the middle of three segments is
  // index 1.
  EXPECT_EQ(camera->qualities, std::vector<unsigned>{1});
  center.post("notification_myvideounenabled");
  EXPECT_FALSE(quality.isEnabled());

  // Without a delegate the choice goes nowhere.
  center.post("notification_myvideoenabled");
  kit->setVideoQualityDelegate({});
  quality.setSelectedSegmentIndex(2);
  quality.sendActionsForControlEvents(UIControlEventValueChanged);
  // Still just the 1 from the earlier tap; a 2 here would mean the kit had kept using the removed
  // delegate.
  EXPECT_EQ(camera->qualities, std::vector<unsigned>{1});

  // A list made while the camera runs starts enabled.
  kit->setConfSetViewParentView(nullptr);
  kit->setVideoQualityDelegate(camera);
  camera->capturing = true;
  EXPECT_TRUE(showList()->cameraSegmentControl()->isEnabled());
}

TEST_F(TBUIConfSetModuleKitTest, FollowSwitchFollowsRoleChangesAndSetsTheFollowState) {
  // The states checked in this test fit one rule: the switch is enabled when the user is not
  // presenter and is either host or in a conference that is not synchronised. Here synchronised
  // without host gives disabled.
  engine.synchronised = true;
  auto shown = showList();
  auto& follow = *shown->syncSwitch();
  EXPECT_FALSE(follow.isEnabled());

  engine.host = true;
  // Changing the engine's flag alone does not update the switch; the notification makes it read
  // the roles again.
  oskit::NotificationCenter::defaultCenter().post("notification_hostchanged");
  EXPECT_TRUE(follow.isEnabled());
  UITestDriver::tap(follow);
  EXPECT_EQ(engine.calls, std::vector<std::string>{"SetFollowStatus 1"});

  // The host flag is still set, so this shows that being presenter outweighs being host.
  engine.presenter = true;
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  EXPECT_FALSE(follow.isEnabled());
  engine.presenter = false;
  engine.host = false;
  engine.synchronised = false;
  oskit::NotificationCenter::defaultCenter().post("notification_confsyncchanged");
  EXPECT_TRUE(follow.isEnabled());
}

TEST_F(TBUIConfSetModuleKitTest, ParentViewMovesKeepsOrRemovesTheList) {
  auto shown = showList();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(kit->confSetModule()->delegate(), kit);

  // The same parent again changes nothing, not even a delegate set since.
  auto stranger = std::make_shared<TBConfSetModuleDelegate>();
  // Serves as a marker: had the repeated call done its setup again, the kit would have replaced
  // this delegate.
  kit->confSetModule()->setDelegate(stranger);
  kit->setConfSetViewParentView(panel);
  EXPECT_EQ(kit->confSetModule()->delegate(), stranger);
  EXPECT_EQ(list(), shown);

  // Another parent takes the same list over, with the kit as delegate again.
  auto elsewhere = std::make_shared<UIView>(CGRect{{0, 0}, {300, 300}});
  kit->setConfSetViewParentView(elsewhere);
  EXPECT_EQ(list(), shown);
  EXPECT_EQ(shown->superview(), elsewhere.get());
  EXPECT_TRUE(panel->subviews().empty());
  EXPECT_EQ(kit->confSetModule()->delegate(), kit);

  // The local pointer keeps the list alive, so its removal from the parent can still be checked
  // after the kit has let go of it.
  kit->unInitMoudle();
  EXPECT_EQ(kit->confSetView(), nullptr);
  EXPECT_EQ(shown->superview(), nullptr);
  EXPECT_EQ(kit->confSetModule()->delegate(), nullptr);
}

TEST_F(TBUIConfSetModuleKitTest, ListKeptAfterTheKitHasGoneChangesNothing) {
  auto shown = showList();
  auto& follow = *shown->syncSwitch();
  ASSERT_TRUE(follow.isEnabled());
  // Releases the kit while the list lives on through the local pointer. TearDown resets the
  // pointer again, which does nothing on null.
  kit.reset();
  EXPECT_EQ(shown->superview(), nullptr);

  // The list still reacts to notifications, but with the kit gone the switch turns disabled
  // instead of keeping its last state.
  oskit::NotificationCenter::defaultCenter().post("notification_hostchanged");
  EXPECT_FALSE(follow.isEnabled());
  follow.setOn(true);
  // Sent directly, since the switch is disabled by now; even so, no follow call may reach the
  // engine.
  follow.sendActionsForControlEvents(UIControlEventValueChanged);
  EXPECT_EQ(engine.calls, std::vector<std::string>{});
}

}  // namespace
