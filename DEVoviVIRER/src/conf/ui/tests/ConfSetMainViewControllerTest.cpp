/*
 * Drives the settings panel inside the real navigation and reveal controllers, from opening it to
 * its information and participant pages. The fixture builds panel, navigation stack and reveal
 * controller in that order and makes the last one the window's root. Tests select rows through the
 * table's delegate method, advance the virtual clock by one transition, and then look at the top
 * of the stack. Some build the panel a second time, because pictures or kits have to be there
 * before it loads. Button presses end up in a recording delegate, and colours are checked on a
 * rendered picture of the table.
 */
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"
#include "DEVoviVIRER/src/conf/ui/set/ISetDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfSetModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITransitionScheduler.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace conf_set_main_test {

// The duration is in seconds and the queue counts milliseconds, hence the factor 1000.
constexpr int64_t kMoveMillis = static_cast<int64_t>(UITransitionScheduler::kTransitionDuration * 1000);
constexpr CGFloat kPanelWidth = 300;
const UIColor kButtonColour = UIColor::colorWithRed_green_blue_alpha(1, 0.49, 0.49, 1);

// Writes down each callback in order, so one comparison shows missing, extra and swapped calls
// alike.
class PanelAnswers : public ISetDelegate {
 public:
  std::vector<std::string> calls;
  void ISetSink_showExitConfAlert(ConfSetMainViewController&) override { calls.push_back("exit"); }
  void ISetSink_show3rdPopView(ConfSetMainViewController&) override { calls.push_back("invite"); }
};

class ConfSetMainViewControllerTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    // The base has to run first: it sets the resource folder that writeKitPicture() writes to.
    ConfPanelsFixture::SetUp();
    writeKitPicture("userList_guide", UIColor::greenColor(), {200, 60});
    writeKitPicture("ic_more_meeting_infor", UIColor::blueColor(), {20, 20});
    buildPanel();
  }
  // Can be called again within a test; the new panel then replaces the old one in the members and
  // as the window's root. The fixture's plain root controller is displaced from the window but
  // stays alive in its member.
  void buildPanel() {
    panel = ConfSetMainViewController::create();
    panel->setDelegate(&answers);
    stack = TBLandscapeNavigationController::initTBNavigatinControllerWith(panel);
    reveal = std::make_shared<TBRevealViewController>(nullptr, std::make_shared<UIViewController>());
    reveal->setRightViewController(stack);
    reveal->setRightViewRevealWidth(kPanelWidth);
    window->setRootViewController(reveal);
  }
  void TearDown() override {
    // The meeting information lives in a shared object that outlasts the test, so text set by one
    // test would otherwise show up in the next.
    TBMeetingInfo::shareMeetingInfo().setMeetingInfoStr("");
    ConfPanelsFixture::TearDown();
  }
  void openPanel() {
    // Opens without animation, so no time has to pass; the layout pass then gives the views their
    // final frames before a test reads them.
    reveal->rightRevealToggleAnimated(false);
    window->layoutIfNeeded();
  }
  static bool same(const UIColor& a, const UIColor& b) {
    // Allows about one step of an eight-bit channel. The button's 0.49 × 255 is 124.95, which is
    // stored as 125, so an exact comparison with the drawn colour would fail.
    auto near = [](double x, double y) { return std::abs(x - y) < 1.5 / 255; };
    return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue());
  }
  // The colour drawn at the middle of a view of the panel's table.
  UIColor drawnAtMiddleOf(const UIView& view) {
    // At scale 1 a point is a pixel, so the converted midpoint can be used directly as a pixel
    // position. The conversion is needed because a button's frame is relative to its own
    // superview, not to the table.
    auto picture = UIViewRenderer::imageOfView(*panel->tableView(), 1);
    CGRect place = view.convertRect_toView(view.bounds(), panel->tableView().get());
    return picture->colorAtPixel(static_cast<int>(place.midX()), static_cast<int>(place.midY()));
  }

  // The panel gets the plain address of this object. Declared before the panel, it is destroyed
  // after it.
  PanelAnswers answers;
  std::shared_ptr<ConfSetMainViewController> panel;
  std::shared_ptr<TBLandscapeNavigationController> stack;
  std::shared_ptr<TBRevealViewController> reveal;
};

TEST_F(ConfSetMainViewControllerTest, InviteButtonShowsOnlyInInviteModeAndEachButtonTellsTheScreen) {
  openPanel();
  ASSERT_TRUE(reveal->isOpenRightMenu());
  EXPECT_FALSE(reveal->isOpenLeftMenu());
  const auto& leave = panel->exitButton();
  const auto& invite = panel->popButton();
  ASSERT_NE(leave->window(), nullptr);
  // Both buttons are the panel width less 40, so 300 - 40 = 260. The second starts 15 points below
  // the first: 40 + 44 + 15 = 99.
  EXPECT_EQ(leave->frame(), (CGRect{{0, 40}, {kPanelWidth - 40, 44}}));
  EXPECT_EQ(invite->frame(), (CGRect{{0, 99}, {kPanelWidth - 40, 44}}));
  EXPECT_TRUE(same(drawnAtMiddleOf(*leave), kButtonColour));
  EXPECT_FALSE(same(drawnAtMiddleOf(*invite), kButtonColour));  // its place stays empty
  EXPECT_FALSE(panel->infoVC()->isShowInvited());

  // The switch is thrown while the panel is already on screen, so it must update the drawn table
  // and also reach the information page.
  panel->setShowPopViewMode(true);
  EXPECT_TRUE(same(drawnAtMiddleOf(*invite), kButtonColour));
  EXPECT_TRUE(panel->infoVC()->isShowInvited());
  auto picture = UIViewRenderer::imageOfView(*panel->tableView(), 1);
  // Written before the comparison, so the picture can be looked at even when the reference does
  // not match.
  EXPECT_TRUE(UIViewRenderer::writePNG(*picture, ::testing::TempDir() + "/conf_settings_panel.png"));
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel->tableView(), "conf_settings_panel"));
  EXPECT_EQ(LabelFitCheck::describe(LabelFitCheck::misfitsIn(*panel->tableView())), "");

  ASSERT_TRUE(UITestDriver::tap(*leave));
  ASSERT_TRUE(UITestDriver::tap(*invite));
  // A press without a sender must add nothing: the list below holds just the two real taps.
  panel->buttonPressed(nullptr);
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"exit", "invite"}));
}

TEST_F(ConfSetMainViewControllerTest, EntryRowsShowTheirTextsAndOpenTheirPages) {
  // SetUp has already built the panel, so these texts can only appear if the rows look them up
  // later than that.
  writeTexts({{"menu_info", "Meeting info"}, {"menu_list", "Participants"}});
  openPanel();
  auto infoCell = panel->tableView()->cellForRowAtIndexPath({0, ConfSetMainViewController::kInfoRow});
  ASSERT_NE(infoCell, nullptr);
  EXPECT_NE(UITestDriver::findViewWithTextIn(*infoCell, "Meeting info"), nullptr);
  EXPECT_EQ(infoCell->accessoryType(), UITableViewCellAccessoryType::disclosureIndicator);
  // A white line closes each entry row.
  const auto& content = *infoCell->contentView();
  // Half a point is exactly one pixel on this screen of scale 2.
  const CGRect bottomLine{{0, ConfSetMainViewController::kRowHeight - 0.5}, {infoCell->bounds().size.width, 0.5}};
  // Counts the lines and wants exactly one, so a row that adds its line twice fails as well.
  EXPECT_EQ(std::count_if(content.subviews().begin(), content.subviews().end(),
                          [&](const auto& view) {
                            return view->frame() == bottomLine && view->backgroundColor() == UIColor::whiteColor();
                          }),
            1);

  // Calls the delegate method directly, as the table would after a tap. The push is animated, so
  // the clock moves one transition before the stack is checked.
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kInfoRow});
  advance(kMoveMillis);
  EXPECT_EQ(stack->topViewController(), panel->infoVC().get());
  EXPECT_EQ(panel->infoVC()->title(), "Meeting info");
  panel->infoVC()->selectLeftAction();
  advance(kMoveMillis);
  EXPECT_EQ(stack->topViewController(), panel.get());

  // Selecting the settings row opens no page: after a full transition the panel is still on top.
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kSettingsRowTop});
  advance(kMoveMillis);
  EXPECT_EQ(stack->topViewController(), panel.get());

  panel->cancel();  // the back button closes the panel
  advance(kMoveMillis);
  EXPECT_FALSE(reveal->isOpenRightMenu());
}

TEST_F(ConfSetMainViewControllerTest, TheParticipantPageShowsItsBackArrowWhichLeadsBackToThePanel) {
  // The panel from SetUp was made before this picture existed, so it is built anew.
  writeKitPicture("ic_back_arrow", UIColor::whiteColor(), {12, 20});
  buildPanel();
  openPanel();
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kUserListRow});
  advance(kMoveMillis);
  ASSERT_EQ(stack->topViewController(), panel->userListVC().get());
  auto item = panel->userListVC()->navigationItem()->leftBarButtonItem();
  ASSERT_NE(item, nullptr);
  // The arrow is the background of a button placed in the bar item as its custom view, and the
  // button takes its size from the picture, here 12 × 20.
  auto back = std::dynamic_pointer_cast<UIButton>(item->customView());
  ASSERT_NE(back, nullptr);
  const auto arrow = back->backgroundImageForState(UIControlStateNormal);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->size(), (CGSize{12, 20}));
  EXPECT_EQ(back->frame().size, arrow->size());
  // Fires the button's own action, which tests its wiring without depending on where the bar puts
  // it.
  back->sendActionsForControlEvents(UIControlEventTouchUpInside);
  advance(kMoveMillis);
  EXPECT_EQ(stack->topViewController(), panel.get());
}

TEST_F(ConfSetMainViewControllerTest, ParticipantGuideShowsOnceAndAnyTapClosesIt) {
  openPanel();
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kUserListRow});
  advance(kMoveMillis);
  auto page = panel->userListVC();
  ASSERT_EQ(stack->topViewController(), page.get());
  ASSERT_NE(page->guideView(), nullptr);
  // The guide hangs in the window and not in the page, so its overlay covers the navigation bar
  // too.
  EXPECT_EQ(page->guideView()->superview(), window.get());
  EXPECT_EQ(page->baseView()->frame(), window->bounds());
  const CGFloat width = 667, height = 375;
  // Worked out, the picture starts at (166.75, 225) and is 400.2 wide: it is stretched across but
  // keeps its own height of 60. The f suffixes matter, since 0.6f and 0.6 are different numbers
  // once widened to double.
  EXPECT_EQ(page->guideView()->frame(), (CGRect{{0.25f * width, 0.6f * height}, {0.6f * width, 60}}));
  // This flag is what makes the guide a one-time thing; it is set as soon as the guide has been
  // shown, not when it is closed.
  EXPECT_TRUE(oskit::UserDefaults::standard()->boolForKey("ConfSetConfUserListViewController"));

  // A tap on the guide picture itself closes it too.
  CGPoint onPicture{page->guideView()->frame().midX(), page->guideView()->frame().midY()};
  ASSERT_TRUE(UITestDriver::tapAtPoint(*window, onPicture));
  EXPECT_EQ(page->guideView(), nullptr);
  EXPECT_EQ(page->baseView(), nullptr);

  // Second visit: the panel brings up the same page object again, and with the flag set no guide
  // is made.
  page->selectLeftAction();
  advance(kMoveMillis);
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kUserListRow});
  advance(kMoveMillis);
  EXPECT_EQ(stack->topViewController(), page.get());
  EXPECT_EQ(page->guideView(), nullptr);
}

// The meeting can end while the guide is up: the screen and its panels go, and the overlay must
// not stay over the app's window catching every tap.
TEST_F(ConfSetMainViewControllerTest, ParticipantGuideGoesWithThePanel) {
  openPanel();
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kUserListRow});
  advance(kMoveMillis);
  // Weak references, because a strong one held here would itself keep the views alive and spoil
  // the check.
  std::weak_ptr<UIView> overlay = panel->userListVC()->baseView();
  std::weak_ptr<UIView> picture = panel->userListVC()->guideView();
  ASSERT_NE(overlay.lock(), nullptr);
  ASSERT_EQ(overlay.lock()->superview(), window.get());

  // The window lets go of the reveal controller first, then the test drops its own references, so
  // nothing here still owns the panel.
  window->setRootViewController(root);
  reveal.reset();
  stack.reset();
  panel.reset();
  advance(kMoveMillis);
  // Either outcome will do: the view is gone, or it still exists but no longer hangs in anything.
  for (const auto& view : {overlay.lock(), picture.lock()})
    EXPECT_TRUE(view == nullptr || view->superview() == nullptr);
}

// The panel loads before its navigation bar is laid out; the kits' views must still span it, and fit it.
TEST_F(ConfSetMainViewControllerTest, TheSettingsAndRosterKitsViewsSpanThePanel) {
  // The kits have to exist before buildPanel(), because the panel looks for them while it loads.
  ZAVudeRiv::shareInstance().confUIbuiness().initModule(R"({"module":384})");  // the settings and roster kits
  TBUIConfUserlistModuleKitImpl* rosterKit = ZAVudeRiv::shareInstance().confUserlistModuleKit();
  TBUIConfSetModuleKitImpl* settingsKit = ZAVudeRiv::shareInstance().confSetModuleKit();
  ASSERT_NE(rosterKit, nullptr);
  ASSERT_NE(settingsKit, nullptr);
  buildPanel();  // loads with the kits there, as in a meeting
  openPanel();
  ASSERT_NE(settingsKit->confSetView(), nullptr);
  EXPECT_EQ(settingsKit->confSetView()->frame(), (CGRect{{0, 0}, {kPanelWidth, 88}}));  // over rows 0 and 1
  panel->tableView_didSelectRowAtIndexPath(*panel->tableView(), {0, ConfSetMainViewController::kUserListRow});
  advance(kMoveMillis);
  auto roster = rosterKit->confUserlistView();
  ASSERT_NE(roster, nullptr);
  EXPECT_EQ(roster->superview(), panel->userListVC()->view().get());
  EXPECT_EQ(stack->navigationBar()->frame().size.width, kPanelWidth);
  // The roster fills the page under the bar, no further: its last row can be scrolled into view.
  const auto& page = panel->userListVC()->view();
  // The page begins where the bar ends, so a roster as tall as the whole window would stick out
  // below by the height of the bar. The conversion to window coordinates further down checks that
  // its lower edge is exactly at 375.
  EXPECT_EQ(page->frame().minY(), stack->navigationBar()->frame().maxY());
  EXPECT_EQ(roster->frame(), page->bounds());
  EXPECT_EQ(roster->frame().size.width, kPanelWidth);
  EXPECT_EQ(page->convertRect_toView(roster->frame(), nullptr).maxY(), window->bounds().maxY());
  // The kits come from a shared instance and outlive this test, so they must not keep pointing at
  // the pages of a panel about to go.
  rosterKit->setConfUserlistViewParentView(nullptr);
  settingsKit->setConfSetViewParentView(nullptr);
}

TEST_F(ConfSetMainViewControllerTest, InformationRowsComeFromTheMeetingInformation) {
  writeTexts({{"menu_conf_topic", "Topic"}});
  std::tm start{};
  // A std::tm counts years from 1900 and months from 0, so 11 is December. With -1 for daylight
  // saving, mktime decides by itself. It reads the fields as local time, which keeps the expected
  // date and time the same in whatever zone the test runs.
  start.tm_year = 2026 - 1900;
  start.tm_mon = 11;
  start.tm_mday = 16;
  start.tm_hour = 9;
  start.tm_min = 5;
  start.tm_isdst = -1;
  const long long seconds = static_cast<long long>(std::mktime(&start));
  const std::string info = R"({"meetingTopic":"Review","meetingId":"888123","meetingPassword":"4321",)"
                           R"("meetingStartTime":)" + std::to_string(seconds) + "}";
  // Each row pairs a label, closed by a colon, with its value. Only the topic has a text in the
  // table, so the other labels show their keys.
  auto rows = ConfSetConfInfoTableViewController::rowTexts(info);
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(rows[0], (Row{"Topic:", "Review"}));
  EXPECT_EQ(rows[1], (Row{"menu_conf_num:", "888123"}));
  EXPECT_EQ(rows[2], (Row{"menu_conf_start_date:", "2026-12-16"}));
  EXPECT_EQ(rows[3], (Row{"menu_conf_start_time:", "09:05"}));
  EXPECT_EQ(rows[4], (Row{"menu_conf_docshare_code:", "4321"}));

  // No text at all, text that is not JSON, JSON that is not an object, and an object whose fields
  // have the wrong type. The labels may stay, but each value must be empty and nothing may throw.
  for (const char* broken : {"", "not json", "[1,2]", R"({"meetingStartTime":"soon","meetingId":{}})"}) {
    SCOPED_TRACE(broken);
    auto empty = ConfSetConfInfoTableViewController::rowTexts(broken);
    for (const auto& row : empty) EXPECT_EQ(row.second, "");
  }
  // These are valid JSON numbers far beyond 64 bits. Converting such a double to an integer is
  // undefined in C++, so the range has to be checked first; date and time then stay empty.
  auto huge = ConfSetConfInfoTableViewController::rowTexts(R"({"meetingId":1e30,"meetingStartTime":1e300})");
  EXPECT_EQ(huge[2].second, "");
  EXPECT_EQ(huge[3].second, "");

  // The page shows them, the password row only in invite mode.
  TBMeetingInfo::shareMeetingInfo().setMeetingInfoStr(info);
  openPanel();
  auto page = panel->infoVC();
  stack->pushViewController_animated(page, false);
  window->layoutIfNeeded();
  ASSERT_NE(page->valueLabels()[0], nullptr);
  EXPECT_EQ(page->valueLabels()[0]->text(), "Review");
  EXPECT_TRUE(page->valueLabels()[4]->isHidden());
  EXPECT_EQ(page->confinoimage()->frame(), (CGRect{{30, 24}, {467, 196}}));

  // Invite mode turned on later: the password row shows, inside the frame picture.
  stack->popViewControllerAnimated(false);
  panel->setShowPopViewMode(true);
  stack->pushViewController_animated(page, false);
  window->layoutIfNeeded();
  EXPECT_FALSE(page->valueLabels()[4]->isHidden());
  EXPECT_EQ(page->valueLabels()[4]->text(), "4321");
  // The frame picture ended at 24 + 196 = 220 without the password row; its lower edge must now
  // reach at least that of the added row.
  EXPECT_GE(page->confinoimage()->frame().maxY(), page->valueLabels()[4]->frame().maxY());
}

}  // namespace conf_set_main_test
