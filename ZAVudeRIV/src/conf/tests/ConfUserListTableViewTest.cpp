// The roster kit and its view: placement, rows with their icons, the header's counts, and what
// the host's controls do — offered and carried out only while the meeting makes the local user
// host.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/MemberCell.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfUserlistDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/RosterMeeting.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/ReferencePictures.h"

namespace conf_user_list_table_view_test {

using namespace oskit::ui;
using namespace roster_meeting;

// Keeps each show or hide request in order, so a test can compare the whole sequence. The kit is
// given its plain address, so a test must unset it before a local instance goes out of scope.
struct LocalVideoEar : TBUIConfUserlistDelegate {
  void TBUIConfUserlistDelegate_showLocalVideo(bool aShow) override { shown.push_back(aShow); }
  std::vector<bool> shown;
};

// The base is constructed before the members and destroyed after them, so the meeting outlives the
// kit that works on it.
class ConfUserListTableViewTest : public ::testing::Test, public RosterMeeting {
 protected:
  // The kit is initialised before the join parameters reach it. They carry the own id as decimal
  // text and create the local user's entry, which is why later row counts start at one before
  // anybody joins.
  void SetUp() override {
    UIScreen::mainScreen().setSize({667, 375}, 2);
    UIApplication::sharedApplication().reset();
    window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();
    window->addSubview(panel);
    kit.initModule();
    TbJoinConfInfo join;
    join.userSequenceId = std::to_string(kMe);
    join.userDisplayName = "me";
    kit.modifyselfUserInfo(join);
    kit.modifyselfCount();
  }
  // The kit lets go of its view while the window still exists; the application is reset last so
  // that no window state reaches the next test.
  void TearDown() override {
    kit.unInitModule();
    window.reset();
    UIApplication::sharedApplication().reset();
  }

  // The participant is published first because the kit's notice is built from the entry the engine
  // finds under that uid. A participant who is only published is known to the meeting, but the kit
  // gets no join notice; the tests use this for bound telephones.
  void Join(const Participant& aUser) {
    Publish(aUser);
    kit.onRecvUserJoin(TBUserInfo::fromUser(*engine.GetUserByUid(aUser.uid)));
  }
  // Places the view and brings rows and layout up to date. The view takes the panel's bounds at
  // this moment, so a test that wants another size must set the panel's frame before calling this.
  ConfUserListTableView& Show() {
    kit.setConfUserlistViewParentView(panel);
    auto view = kit.confUserlistView();
    view->setFrame(panel->bounds());
    view->reloadData();
    window->layoutIfNeeded();
    return *view;
  }
  // Finds a row by asking the view for its cells one by one and comparing the tag, which holds the
  // uid. A missing row throws instead of returning null, so a test can also assert that somebody
  // is gone. The view must already be placed.
  MemberCell& Row(uint16_t aUid) {
    ConfUserListTableView& view = *kit.confUserlistView();
    for (long row = 0; row < view.numberOfRowsInSection(0); ++row) {
      auto cell = std::dynamic_pointer_cast<MemberCell>(view.cellForRowAtIndexPath({0, row}));
      if (cell && cell->tag() == aUid) return *cell;
    }
    throw std::runtime_error("no row for uid " + std::to_string(aUid));
  }
  // Returns the titles offered by a long press, or an empty list if no menu opened. A menu left
  // from an earlier call is dismissed first, so its items cannot be taken for the new ones. The
  // new menu stays open for the caller.
  std::vector<std::string> MenuFor(uint16_t aUid) {
    ConfUserListTableView& view = *kit.confUserlistView();
    if (auto shown = view.popupMenu()) shown->dismiss();  // as a tap beside it would
    EXPECT_TRUE(UITestDriver::longPress(Row(aUid)));
    std::vector<std::string> titles;
    if (view.popupMenu())
      for (const auto& item : view.popupMenu()->items()) titles.push_back(item.title);
    return titles;
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIView> panel = std::make_shared<UIView>(CGRect{{0, 0}, {667, 375}});
  TBUIConfUserlistModuleKitImpl kit{&context};
};

TEST_F(ConfUserListTableViewTest, TheKitPlacesOneViewAndMovesItBetweenParents) {
  EXPECT_EQ(kit.confUserlistView(), nullptr);
  kit.setConfUserlistViewParentView(panel);
  const auto view = kit.confUserlistView();
  // Placing the view again under the same parent must not add a second subview.
  kit.setConfUserlistViewParentView(panel);
  EXPECT_EQ(panel->subviews().size(), 1u);
  auto other = std::make_shared<UIView>();
  kit.setConfUserlistViewParentView(other);
  EXPECT_EQ(kit.confUserlistView(), view);
  EXPECT_EQ(view->superview(), other.get());
  EXPECT_TRUE(panel->subviews().empty());
  kit.setConfUserlistViewParentView(nullptr);
  EXPECT_EQ(kit.confUserlistView(), nullptr);
  EXPECT_TRUE(other->subviews().empty());
  kit.setConfUserlistViewParentView(panel);
  // The local pointer still keeps the first view alive, so a different address proves that a new
  // view was made after the null parent dropped the old one.
  EXPECT_NE(kit.confUserlistView(), view);
  kit.unInitModule();
  EXPECT_EQ(kit.confUserlistView(), nullptr);
  EXPECT_EQ(kit.ownUserInfo()->uid, 0) << "the own entry is reset";

  // A kit released while its view shows takes the view along and leaves nothing behind.
  {
    // unInitModule is deliberately not called here: the destructor alone has to take the view off
    // the panel.
    TBUIConfUserlistModuleKitImpl shortLived(&context);
    shortLived.initModule();
    shortLived.setConfUserlistViewParentView(panel);
  }
  EXPECT_TRUE(panel->subviews().empty());

  // A view the app still holds when the kit goes keeps the roster it shows until it goes too.
  std::shared_ptr<ConfUserListTableView> held;
  {
    TBUIConfUserlistModuleKitImpl shortLived(&context);
    shortLived.initModule();
    shortLived.setConfUserlistViewParentView(panel);
    // This second owner keeps the view alive past the end of the kit's scope.
    held = shortLived.confUserlistView();
  }
  EXPECT_EQ(held->userListTableDelegate(), nullptr) << "nothing calls back into the kit that went";
  EXPECT_EQ(held->members().size(), 1u);
  // The view's own destruction now runs with its kit already gone, and must manage without it.
  held.reset();
}

TEST_F(ConfUserListTableViewTest, TheOwnEntryComesFromTheJoinParameters) {
  TbJoinConfInfo join;
  // Text that is not a number gives uid 0, while the other fields are still taken over.
  join.userSequenceId = "not a number";
  join.userDisplayName = "李四";
  join.userName = "li";
  join.headPortrait = "face.png";
  kit.modifyselfUserInfo(join);
  const auto self = kit.selfUserInfo();
  EXPECT_EQ(self->uid, 0);
  EXPECT_EQ(std::make_tuple(self->wClientType, self->name, self->szRegUsername, self->headPortrait),
            std::make_tuple(uint16_t{4}, std::string("李四"), std::string("li"), std::string("face.png")));
  EXPECT_EQ(self->szSortName, NSStringUTF32::TBstringWithGBKString("李四"));
  // 64008 is above 32767 but below 65536, so it fits only if the id is treated as an unsigned
  // 16-bit value.
  join.userSequenceId = "64008";
  kit.modifyselfUserInfo(join);
  EXPECT_EQ(kit.ownUserInfo()->uid, 64008);
  // Not cut to its low 16 bits (7): that is another attendee's id.
  join.userSequenceId = "65543";
  // The 64008 accepted before does not survive either: an id out of range sets the entry back to 0
  // instead of leaving the old one.
  kit.modifyselfUserInfo(join);
  EXPECT_EQ(kit.ownUserInfo()->uid, 0);
}

TEST_F(ConfUserListTableViewTest, RowsFollowTheRosterAndTheHeaderCountsThemWithTheStandByParticipants) {
  ConfUserListTableView& view = Show();
  Join(Participant{21, kWindows, 0, 0, u"Ann"});
  Join(Participant{22, kMobile, 0, 0, u"Bob"});
  // Ann, Bob and the local user make three.
  EXPECT_EQ(view.numberOfRowsInSection(0), 3);
  EXPECT_EQ(Row(22).name(), "Bob");
  window->layoutIfNeeded();
  ASSERT_NE(view.countLabel(), nullptr);
  EXPECT_EQ(view.countLabel()->text(), "用户数: 3");

  Join(Participant{23, kWindows, TBUserInfo::kStatusBystander, 0, u"Cid"});
  Join(Participant{24, kWindows, TBUserInfo::kStatusBystander, 0, u"Dee"});
  window->layoutIfNeeded();
  // The first number includes the bystanders: 3 rows plus 2 bystanders give 5, and the 2 are then
  // named separately.
  EXPECT_EQ(view.countLabel()->text(), "用户数: 5\t旁听用户数: 2");
  // The leaving notice is built from the engine's entry, so the entry must still be found at this
  // point. Ann was no bystander, so only the total drops, from 5 to 4.
  kit.onRecvUserLeft(TBUserInfo::fromUser(*engine.GetUserByUid(21)));
  window->layoutIfNeeded();
  EXPECT_EQ(view.countLabel()->text(), "用户数: 4\t旁听用户数: 2");
  EXPECT_THROW(Row(21), std::runtime_error);

  // A name as long as the roster carries (38 wide characters), longer than the row shows.
  std::string longName;
  // Builds the same 38 characters as narrow text, to compare with the name the row converts from
  // the wide one. The cell must keep the full name even where its label shows less.
  for (int i = 0; i < 38; ++i) longName += "长";
  Join(Participant{25, kWindows, 0, 0, std::u16string(38, u'长')});
  EXPECT_EQ(Row(25).name(), longName);
  window->layoutIfNeeded();
  // An empty description means that no label in the panel has text that fails to fit.
  EXPECT_EQ(oskit::ui::LabelFitCheck::describe(oskit::ui::LabelFitCheck::misfitsIn(*panel)), "");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel, "roster_with_bystanders"));
}

TEST_F(ConfUserListTableViewTest, IconsShowRoleAudioAndVideoStateByClientKind) {
  constexpr uint32_t kMic = 0x10, kReq = 0x80, kOn = 0x100, kPstn = 0x20000;
  // The participant's values are uid, client kind, status bits, permission bits (0x1 to speak, 0x2
  // to show video), name and video channels; those left out keep their defaults. An empty icon
  // name means that no icon is expected.
  struct Case {
    Participant user;
    const char* role;
    const char* audio;
    const char* video;
  };
  // Neighbouring rows differ in few values to show what decides the icon. Users 39 and 40 have the
  // same channel status 0x220, but with permission 0x2 the icon is the raised hand and without it
  // the forbidden one. Users 37 and 38 both have two channels, yet the multiple-video icon needs
  // 0x420 on both. User 36 has a microphone and permission 0x1 and still gets no audio icon,
  // because of the client kind.
  const Case cases[] = {
      {{31, kMobile}, "ic_list_mobile_host", "", ""},
      {{32, kWindows, kMic}, "ic_list_pc_presenter", "ic_menu_audio_close_and_forbid", ""},
      {{33, kWindows, 0x4 | kMic | kReq}, "ic_list_hands_up", "ic_menu_audio_forbid", ""},
      {{34, kMobile, kMic | kOn, 0x1}, "", "ic_menu_audio_press_mobile", ""},
      {{35, kTelephone, kMic | kReq, 0x1}, "", "ic_phone_waitting", ""},
      {{36, kTerminal, kMic, 0x1}, "", "", ""},
      {{37, kWindows, 0, 0x2, u"u", {{1, 0x420}, {2, 0x420, 1}}}, "", "", "ic_video_list_mutil"},
      {{38, kWindows, 0, 0x2, u"u", {{1, 0x420}, {2, 0x20, 2}}}, "", "", "ic_menu_video"},
      {{39, kWindows, 0, 0x2, u"u", {{1, 0x220}}}, "", "", "ic_menu_video_hands_up"},
      {{40, kWindows, 0, 0, u"u", {{1, 0x220}}}, "", "", "ic_menu_video_forbid"},
      {{41, kWindows, 0, 0, u"u", {{1, 0x20}, {2, 0x420, 2}}}, "", "", "ic_menu_video_close_and_forbid"},
      // Audio over a bound telephone follows the telephone participant.
      {{42, kWindows, kMic | kPstn | kOn, 0x1}, "", "ic_phone_close", ""},
      {{43, kWindows, kMic | kPstn, 0}, "", "ic_phone_forbid", ""},
  };
  for (const Case& c : cases) Join(c.user);
  Role("Host", 31);
  Role("Presenter", 32);
  // User 42 has the 0x100 bit set but telephone 50 does not, so the closed icon proves that the
  // telephone's state is read. Telephone 51 lacks permission 0x1, so user 43 gets the forbidden
  // icon although a request bit is set.
  Publish(Participant{50, kTelephone, kMic, 0x1});
  Publish(Participant{51, kTelephone, kMic | kReq, 0});
  Bind(42, 50);
  Bind(43, 51);
  // The height is 880 points and must be set before the view copies the panel's bounds.
  panel->setFrame({{0, 0}, {667, 44.0 * 20}});  // every row in sight
  Show();
  for (const Case& c : cases) {
    const MemberCell& cell = Row(c.user.uid);
    EXPECT_EQ(std::make_tuple(cell.headType(), cell.audioIcon(), cell.videoIcon()),
              std::make_tuple(std::string(c.role), std::string(c.audio), std::string(c.video)))
        << "uid " << c.user.uid;
  }
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel, "roster_roles_and_states"));
}

TEST_F(ConfUserListTableViewTest, WithoutTheHostRoleNoControlIsOfferedAndNoneActs) {
  Join(Participant{21, kWindows, 0x10, 0x1});
  ConfUserListTableView& view = Show();
  EXPECT_TRUE(view.allABtn()->isHidden());
  EXPECT_FALSE(Row(21).audioBtn()->isEnabled());
  EXPECT_EQ(Row(21).AVdelegate(), nullptr);
  // A control shown before the role moved on acts no more.
  EXPECT_FALSE(view.audioChange(21));
  EXPECT_FALSE(view.videoChange(21));
  EXPECT_FALSE(view.setUserAudioPermission_Allow(21, false));
  EXPECT_TRUE(MenuFor(21).empty());
  // One look at the engine's record covers all the attempts above. Take also empties the record,
  // so later checks see only what came after it.
  EXPECT_EQ(engine.Take(), std::vector<std::string>{});
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel, "roster_participant"));

  Role("Host", kMe);
  // The role changes in the meeting first and the kit is told afterwards, since the rows and
  // header are refreshed from the meeting. The cells are looked up again below instead of being
  // kept from before.
  kit.onRecvModifyHost();
  window->layoutIfNeeded();
  EXPECT_FALSE(view.allABtn()->isHidden());
  EXPECT_TRUE(Row(21).audioBtn()->isEnabled());
  EXPECT_EQ(Row(21).AVdelegate(), &view);
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*panel, "roster_host"));
}

TEST_F(ConfUserListTableViewTest, InTheSidePanelOfAPhonesScreenTheHostsMuteAllButtonStaysWithinReach) {
  Role("Host", kMe);
  Join(Participant{21, kWindows, 0x10, 0x1});
  // The conference screen's right panel on a 667 by 375 point screen.
  panel->setFrame({{450.23, 0}, {216.77, 375}});
  ConfUserListTableView& view = Show();
  const auto& button = *view.allABtn();
  ASSERT_FALSE(button.isHidden());
  const CGRect frame = button.frame();
  EXPECT_GE(frame.origin.x, 0);
  EXPECT_LE(frame.origin.x + frame.size.width, view.bounds().size.width);
  // 0.2 * 667 - 20 is 113.4 points. The width comes from the screen, not the panel, so the
  // button's position has to adapt to the narrow panel.
  EXPECT_NEAR(frame.size.width, 0.2 * 667 - 20, 0.01) << "the size stays the screen's share";
  // Hit testing from the window, in window coordinates, also fails if another view covers the
  // button or a parent does not contain it, which the frame checks alone would miss.
  const CGPoint centre = button.convertPoint_toView({frame.size.width / 2, 17}, window.get());
  EXPECT_EQ(window->hitTest(centre), &button);
}

TEST_F(ConfUserListTableViewTest, TheHostGrantsAndWithdrawsTheRightsToSend) {
  Role("Host", kMe);
  Join(Participant{21, kWindows, 0x10, 0x1});  // may speak
  Join(Participant{22, kMobile, 0x10, 0x2});   // may show video, not speak
  Join(Participant{23, kWindows, 0x10 | 0x20000, 0x1});
  Publish(Participant{30, kTelephone, 0x10, 0x1});
  Bind(23, 30);
  Join(Participant{24, kWindows, 0x10, 0x3});
  Role("Presenter", 24);
  Show();
  engine.Take();  // what the engine itself said to the newcomers

  EXPECT_TRUE(UITestDriver::tap(*Row(21).audioBtn()));
  EXPECT_TRUE(UITestDriver::tap(*Row(22).audioBtn()));
  EXPECT_TRUE(UITestDriver::tap(*Row(22).videoBtn()));
  EXPECT_TRUE(UITestDriver::tap(*Row(21).videoBtn()));
  // Each tap turns round the right held at that time: 21 may speak and gets 2, 22 may not and gets
  // 1; 22 may show video and gets 4, 21 may not and gets 3.
  EXPECT_EQ(engine.Take(), (std::vector<std::string>{"msg 2 to 21", "msg 1 to 22", "msg 4 to 22", "msg 3 to 21"}));

  // The telephone carrying a participant's audio loses the right with it.
  EXPECT_TRUE(Row(23).AVdelegate()->audioChange(23));
  // The same withdrawal goes to the participant and to the bound telephone, participant first.
  EXPECT_EQ(engine.Take(), (std::vector<std::string>{"msg 2 to 23", "msg 2 to 30"}));
  // The presenter's rights are the meeting's presenter permission.
  EXPECT_TRUE(Row(24).AVdelegate()->audioChange(24));
  EXPECT_TRUE(Row(24).AVdelegate()->videoChange(24));
  // User 24 holds both rights (0x3), so bit 1 and then bit 2 is removed and nothing is added. No
  // message goes to 24 directly.
  EXPECT_EQ(engine.Take(), (std::vector<std::string>{"presenter permission -1 +0", "presenter permission -2 +0"}));

  // Nothing to send when the participant is already as asked, or unknown to the meeting.
  ConfUserListTableView& view = *kit.confUserlistView();
  // Message 2 was sent to 21 above, yet the meeting's entry still holds the right to speak. The
  // view goes by that entry and not by its own earlier request, so granting changes nothing.
  EXPECT_FALSE(view.setUserAudioPermission_Allow(21, true));
  EXPECT_FALSE(view.audioChange(99));
  EXPECT_FALSE(view.videoChange(99));
  EXPECT_EQ(engine.Take(), std::vector<std::string>{});
}

TEST_F(ConfUserListTableViewTest, TheOwnButtonsStartAndStopTheOwnAudioAndCamera) {
  LocalVideoEar ear;
  kit.setTbUIConfUserlistDelegate(&ear);
  Role("Host", kMe);
  ConfUserListTableView& view = Show();
  EXPECT_TRUE(view.audioChange(kMe));
  EXPECT_TRUE(view.videoChange(kMe));  // no camera channel: asked for
  // The test enters by hand the state that the two requests would lead to: audio requested, and a
  // camera channel with status 0x220. The next calls must therefore stop instead of asking again.
  engine.GetMyUserInfo()->status |= 0x80;
  ROSTER_VIDEO_STATUS_EX camera;
  camera.channel_id = 1;
  camera.status = 0x220;
  engine.GetMyUserInfo()->vecVideo.push_back(camera);
  EXPECT_TRUE(view.audioChange(kMe));
  EXPECT_TRUE(view.videoChange(kMe));  // requested, not yet enabled: stopped
  EXPECT_EQ(engine.Take(), (std::vector<std::string>{"req audio", "req video 1", "stop audio", "stop video 1"}));
  // The delegate is told to show the local picture when the camera is asked for and to hide it
  // when it is stopped.
  EXPECT_EQ(ear.shown, (std::vector<bool>{true, false}));

  // Without a delegate the camera change still succeeds and the old listener hears nothing more.
  // This also keeps the kit from holding the address of a local object when TearDown runs.
  kit.setTbUIConfUserlistDelegate(nullptr);
  EXPECT_TRUE(view.videoChange(kMe));
  EXPECT_EQ(ear.shown.size(), 2u);
}

// A host who speaks over a telephone switches the telephone's right, not a computer microphone.
TEST_F(ConfUserListTableViewTest, TheHostSpeakingOverATelephoneSwitchesTheTelephonesRight) {
  Role("Host", kMe);
  Publish(Participant{31, kTelephone, 0x10, 0x1});
  // Both parts are needed: the status bit says that the audio runs over a telephone, and the bound
  // entry says which one.
  engine.GetMyUserInfo()->status |= TBUserInfo::kStatusPstnAudio;
  engine.GetMyUserInfo()->pBindUser = engine.GetUserByUid(31);
  ConfUserListTableView& view = Show();
  engine.Take();

  EXPECT_TRUE(view.audioChange(kMe));
  // Telephone 31 holds permission 0x1, so it gets the withdrawing message 2, and no request or
  // stop for the host's own audio appears.
  EXPECT_EQ(engine.Take(), std::vector<std::string>{"msg 2 to 31"});

  // The telephone has left: nothing to switch and nothing sent.
  engine.GetMyUserInfo()->pBindUser = nullptr;
  EXPECT_FALSE(view.audioChange(kMe));
  EXPECT_EQ(engine.Take(), std::vector<std::string>{});
}

TEST_F(ConfUserListTableViewTest, TheLongPressMenuOffersWhatTheLocalRoleAllowsOnTheTarget) {
  Join(Participant{21, kWindows});
  Join(Participant{22, kMobile});
  Join(Participant{23, kTelephone});
  Show();
  // The kit gets no role notice until the end of this test, so each long press has to go by the
  // roles the meeting holds at that moment.
  Role("Presenter", 21);
  EXPECT_TRUE(MenuFor(22).empty()) << "neither host nor presenter";

  Role("Presenter", kMe);
  // A presenter who is not host can only pass the presenter role on, and has nothing to offer on
  // the own row.
  EXPECT_EQ(MenuFor(22), std::vector<std::string>{"设为演讲人"});
  EXPECT_TRUE(MenuFor(kMe).empty());

  Role("Host", kMe);
  Role("Presenter", 21);
  // The host may hand over either role or remove the participant. For 21, already the presenter,
  // the presenter item drops out; on the own row only taking the presenter role remains, until the
  // host has that too.
  EXPECT_EQ(MenuFor(22), (std::vector<std::string>{"设为主持人", "设为演讲人", "请出会议"}));
  EXPECT_EQ(MenuFor(21), (std::vector<std::string>{"设为主持人", "请出会议"}));
  EXPECT_EQ(MenuFor(kMe), std::vector<std::string>{"设为演讲人"});
  EXPECT_TRUE(MenuFor(23).empty()) << "a telephone participant is no computer or mobile client";
  Role("Presenter", kMe);
  EXPECT_TRUE(MenuFor(kMe).empty());

  // A roster change closes the menu.
  MenuFor(22);
  ASSERT_NE(kit.confUserlistView()->popupMenu(), nullptr);
  kit.onRecvModifyPresenter();
  EXPECT_EQ(kit.confUserlistView()->popupMenu(), nullptr);
}

}  // namespace conf_user_list_table_view_test
