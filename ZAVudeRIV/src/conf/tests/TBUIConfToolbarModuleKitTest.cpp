/*
 * Each test sets the own user's state and role flags on a scripted engine, then either calls one
 * of the toolbar kit's event callbacks or taps a button. What comes back is read from the buttons'
 * enabled flags and pictures, or from the list of requests the engine recorded. Changing the
 * engine alone leaves the buttons as they were until a callback refreshes them, and several tests
 * rely on that gap. A virtual clock stands in for real time, so the delayed lowering of a raised
 * hand is checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NumberedPictures.h"
#include "RoleEngine.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"

using oskit::ui::UIButton;
using oskit::ui::UIControlEventTouchUpInside;
using oskit::ui::UIControlStateHighlighted;
using oskit::ui::UIControlStateNormal;

namespace {

// The channel id is fixed at 1, so cases differ just in device type and status bits.
ROSTER_VIDEO_STATUS_EX ToolbarChannel(uint8_t devType, uint32_t status) {
  ROSTER_VIDEO_STATUS_EX channel;
  channel.dev_type = devType;
  channel.channel_id = 1;
  channel.status = status;
  return channel;
}

class TBUIConfToolbarModuleKitTest : public ::testing::Test {
 protected:
  // The buttons are made while the engine still holds its starting values, so a test that needs
  // another look must change the engine and then fire a callback.
  void SetUp() override { buttons = kit->createItems(0); }
  // This also runs after a test that has destroyed the items itself, so a second destroyItems has
  // to be harmless.
  void TearDown() override { kit->destroyItems(); }

  // A button's tag doubles as its index in the list, and at() throws for a tag beyond the end.
  UIButton& button(long tag) const { return *buttons.at(static_cast<size_t>(tag)); }
  void tap(long tag) const { button(tag).sendActionsForControlEvents(UIControlEventTouchUpInside); }
  // The picture a button shows in the given state, as the name it was made from.
  bool shows(long tag, const std::string& name, unsigned state = UIControlStateNormal) {
    // Pictures are compared by width, so two names can be told apart only while their pictures
    // differ in width.
    return NumberedPictures::widthOf(button(tag).imageForState(state)) == pictures.menuIconWidthOf(name);
  }
  std::string enabledStates() const {
    std::string out;
    // One letter per button in tag order, 'E' for enabled and 'e' for disabled: "EEEeeE" means the
    // fourth and fifth buttons are off.
    for (const auto& each : buttons) out += each->isEnabled() ? 'E' : 'e';
    return out;
  }
  // Taking empties the list, so each expectation covers just the requests made since the previous
  // take.
  std::vector<std::string> takeCalls() { return std::exchange(engine.calls, {}); }

  // Members are destroyed in reverse order. The clock, the engine and the context therefore stand
  // above the kit, which is given a pointer to the context, and outlive it.
  oskit::VirtualClockScope clock;
  NumberedPictures pictures;
  RoleEngine engine;
  ConferenceContext context{&engine};
  std::shared_ptr<TBUIConfToolbarModuleKitImpl> kit = TBUIConfToolbarModuleKitImpl::initWithConfModule(&context);
  std::vector<std::shared_ptr<UIButton>> buttons;
};

TEST_F(TBUIConfToolbarModuleKitTest, ButtonsStartInTheirOrderWithTheirFirstStates) {
  ASSERT_EQ(buttons.size(), 6u);
  for (long tag = 0; tag < 6; ++tag) {
    EXPECT_EQ(button(tag).tag(), tag);
    EXPECT_EQ(button(tag).frame(), (oskit::ui::CGRect{{0, 0}, {40, 40}}));
  }
  EXPECT_EQ(enabledStates(), "EEEeeE");
  EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, "ic_menu_audio_close_and_forbid"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, "ic_menu_video_close_and_forbid"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kHandup, "ic_menu_hands_up_waiting", oskit::ui::UIControlStateSelected));
  // The camera button has no action of the kit's own.
  EXPECT_FALSE(button(ConfMenuItemsModule::kVideo).hasActionsForControlEvents(UIControlEventTouchUpInside));
}

TEST_F(TBUIConfToolbarModuleKitTest, MicrophoneAndCameraPicturesFollowTheOwnState) {
  struct Case {
    uint32_t permission, status;
    std::vector<ROSTER_VIDEO_STATUS_EX> channels;
    const char* microphone;
    const char* camera;
  };
  // Rows one and two show what wins. With permission 0x3, status 0x80 beats 0x100 for the
  // microphone, and channel bit 0x200 beats 0x400 for the camera. A channel of device type 5 is
  // passed over: in row two its 0x200 is ignored and the type 0 channel's 0x400 gives
  // "ic_menu_video", and in row three its 0x400 does not open the camera. Without permission the
  // same bits lead to the two "forbid" pictures.
  const Case cases[] = {
      {0x3, 0x80 | 0x100, {ToolbarChannel(0, 0x200 | 0x400)}, "ic_menu_audio_hands_up", "ic_menu_video_hands_up"},
      {0x3, 0x100, {ToolbarChannel(5, 0x200), ToolbarChannel(0, 0x400)}, "ic_menu_audio", "ic_menu_video"},
      {0x3, 0x10, {ToolbarChannel(5, 0x400)}, "ic_menu_audio_close", "ic_menu_video_close"},
      {0x3, 0, {}, "ic_menu_audio_close", "ic_menu_video_close"},
      {0x0, 0x80, {ToolbarChannel(0, 0x200)}, "ic_menu_audio_forbid", "ic_menu_video_forbid"},
      {0x0, 0x100, {ToolbarChannel(0, 0x400)}, "ic_menu_audio_close_and_forbid", "ic_menu_video_close_and_forbid"},
  };
  for (const auto& each : cases) {
    engine.me.permission = each.permission;
    engine.me.status = each.status;
    engine.me.vecVideo = each.channels;
    // The old value is the complement of the new one, so every permission bit counts as changed
    // and neither picture can be skipped. For 0x3 the old value is 0xFFFFFFFC. Status and channels
    // have to be in place before this call.
    kit->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(~each.permission, each.permission);
    // The highlighted picture has to match the normal one, or the button would show a stale state
    // while it is pressed.
    for (unsigned state : {UIControlStateNormal, UIControlStateHighlighted}) {
      EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, each.microphone, state)) << each.microphone;
      EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, each.camera, state)) << each.camera;
    }
  }
}

TEST_F(TBUIConfToolbarModuleKitTest, EventsRefreshOnlyTheButtonsTheirBitsConcern) {
  // From here on the engine's state calls for new pictures on all three buttons, so a picture that
  // stays old proves that its button was not refreshed.
  engine.me.permission = 0x3;
  engine.me.status = 0x100 | 0x4;
  engine.me.vecVideo = {ToolbarChannel(0, 0x400)};

  // Bits no button shows refresh nothing.
  EXPECT_TRUE(kit->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(0x4000, 0));
  EXPECT_TRUE(kit->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(0x4, 0));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, "ic_menu_audio_close_and_forbid"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, "ic_menu_video_close_and_forbid"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kHandup, "ic_menu_hands_up"));

  // The two arguments only say which bits changed, here 0x4, which concerns the hand. The
  // microphone keeps its old picture although the engine already reports 0x100.
  EXPECT_TRUE(kit->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(0, 0x4));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kHandup, "ic_menu_hands_up_waiting"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, "ic_menu_audio_close_and_forbid"));
  // Changing 0x100 refreshes the microphone and leaves the camera alone, since the camera follows
  // its own channel event.
  EXPECT_TRUE(kit->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(0, 0x100));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, "ic_menu_audio"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, "ic_menu_video_close_and_forbid"));
  // The arguments are device type 0, channel 1, old status 0 and new status 0x400. Unlike the
  // status and permission callbacks above, this one answers false.
  EXPECT_FALSE(kit->TbConfSink_OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(0, 1, 0, 0x400));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, "ic_menu_video"));
}

TEST_F(TBUIConfToolbarModuleKitTest, RolesEnableRaiseHandWhiteboardAndPhotoSharing) {
  // Being host switches off the raise-hand button, the third letter, but does not switch on the
  // fourth and fifth; those need the presenter role.
  engine.host = true;
  EXPECT_FALSE(kit->TbConfSink_OnRecvModifyHostWithOldUid_NewUid(0, 1));
  EXPECT_EQ(enabledStates(), "EEeeeE");

  // The presenter sends with the meeting's presenter rights: the microphone and camera show them at once.
  engine.host = false;
  engine.presenter = true;
  engine.me.permission = 0x3;
  engine.me.status = 0x100;
  engine.me.vecVideo = {ToolbarChannel(0, 0x400)};
  kit->TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(0, 1, 1);
  EXPECT_EQ(enabledStates(), "EEeEEE");
  EXPECT_TRUE(shows(ConfMenuItemsModule::kMic, "ic_menu_audio"));
  EXPECT_TRUE(shows(ConfMenuItemsModule::kVideo, "ic_menu_video"));

  // A former presenter who is not host may raise a hand again.
  engine.presenter = false;
  EXPECT_FALSE(kit->TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(1, 2, 1));
  EXPECT_EQ(enabledStates(), "EEEeeE");

  // Without a shared document the document list is off.
  kit->TBUIAntModuleKitDelegate_DocChanges();
  EXPECT_EQ(enabledStates(), "EEEeee");
}

TEST_F(TBUIConfToolbarModuleKitTest, MicrophoneTapAsksForOrWithdrawsTheAudio) {
  // Each tap reads the status at that moment: 0 asks for audio, while 0x80 and 0x100 both withdraw
  // it. No callback runs in between, so the picture shown plays no part.
  tap(ConfMenuItemsModule::kMic);
  engine.me.status = 0x80;
  tap(ConfMenuItemsModule::kMic);
  engine.me.status = 0x100;
  tap(ConfMenuItemsModule::kMic);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"ReqAudio", "StopAudio", "StopAudio"}));
  // The other buttons ask nothing of the conference.
  for (long tag : {ConfMenuItemsModule::kVideo, ConfMenuItemsModule::kNewWb, ConfMenuItemsModule::kSharePhoto,
                   ConfMenuItemsModule::kThumbnail})
    tap(tag);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
}

TEST_F(TBUIConfToolbarModuleKitTest, RaisedHandIsLoweredOnceTwoMinutesAfterTheLastRaise) {
  tap(ConfMenuItemsModule::kHandup);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"HandUp"});

  // The first raise at 0 s would be lowered at 120 s. At 60 s the hand is lowered and raised
  // again, which moves the lowering to 180 s. The next advance of 119,999 ms passes 120 s in
  // silence and stops 1 ms short of the new time.
  oskit::MainQueue::advanceBy(60'000);
  engine.me.status = 0x4;
  tap(ConfMenuItemsModule::kHandup);
  engine.me.status = 0;
  tap(ConfMenuItemsModule::kHandup);
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"HandDown", "HandUp"}));

  // The first raise's lowering was replaced by the second's.
  oskit::MainQueue::advanceBy(119'999);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"HandDown"});
  // Two further periods pass without a request, so the lowering runs once and does not repeat.
  oskit::MainQueue::advanceBy(240'000);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
}

TEST_F(TBUIConfToolbarModuleKitTest, HostOrPresenterRaisesNoHandWhateverTheButtonShows) {
  // The role changes without a callback, so the button stays enabled and the tap handler has to
  // check the role itself.
  for (bool host : {true, false}) {
    engine.host = host;
    engine.presenter = !host;
    ASSERT_TRUE(button(ConfMenuItemsModule::kHandup).isEnabled());  // not refreshed since the role change
    tap(ConfMenuItemsModule::kHandup);
  }
  // A refused tap must not leave a timed lowering behind either, hence the wait of a full two
  // minutes.
  oskit::MainQueue::advanceBy(120'000);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
  // A hand raised before the role came may still be lowered.
  engine.me.status = 0x4;
  tap(ConfMenuItemsModule::kHandup);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"HandDown"});
}

TEST_F(TBUIConfToolbarModuleKitTest, DestroyingTheItemsTakesThemAwayAndCancelsTheLowering) {
  // The buttons get a parent view so that their removal from it can be seen. The fixture's own
  // list keeps them alive meanwhile.
  auto bar = std::make_shared<oskit::ui::UIView>();
  for (const auto& each : buttons) bar->addSubview(each);
  tap(ConfMenuItemsModule::kHandup);
  // The "HandUp" request is thrown away here, so whatever turns up later can only come from the
  // timer.
  takeCalls();

  EXPECT_TRUE(kit->destroyItems());
  EXPECT_TRUE(bar->subviews().empty());
  EXPECT_EQ(kit->confMenuContext()->mic(), nullptr);
  oskit::MainQueue::advanceBy(120'000);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});

  // Refreshes without buttons do nothing.
  kit->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(0, 0xFFFF);
  kit->TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(0, 1, 1);
  kit->TBUIAntModuleKitDelegate_DocChanges();
  EXPECT_EQ(kit->confMenuContext()->handup(), nullptr);
}

}  // namespace
