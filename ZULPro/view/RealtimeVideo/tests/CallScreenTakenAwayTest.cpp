// The call screen taken away and let go while its conference is being joined, as a sign-out, the
// account signed in elsewhere or the app's end take it: the kit, not yet in the conference, reports
// the leave at once, and nothing of it may reach the screen being destroyed. The next call still
// creates and rings. And a ringing screen whose caller went without a word stops by itself.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZULPro/view/RealtimeVideo/AudioRealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/tests/CallScreenFixture.h"
#include "oskit/ui/UITestDriver.h"

namespace call_screen_test {

class CallScreenTakenAwayTest : public CallScreenFixture {
protected:
    static TBUIConfModuleKitImpl* kit()
    {
        return dynamic_cast<TBUIConfModuleKitImpl*>(ZAVudeRiv::shareInstance().confUIModuleKit());
    }

    std::shared_ptr<XJAVCmd> callFromBob()
    {
        auto cmd = std::make_shared<XJAVCmd>();
        cmd->setCmdName("VideoReq");
        cmd->setCmdGuid("call-away");
        cmd->setSendID(kBob);
        cmd->setSendName("Bob Baker");
        cmd->setSsid(company.directory().serverId);
        cmd->setBody(bobsMeeting(61002));
        return cmd;
    }

    // The screen goes as the app takes it away, with nothing of the main loop run in between.
    void takeAway()
    {
        ASSERT_NE(kit(), nullptr);
        ASSERT_NE(kit()->joinConfStatus(), TBUIConfModuleKitImpl::kInConf) << "still joining";
        presenter->dismissViewControllerAnimated_completion(false);
        std::weak_ptr<RealtimeVideoViewController> gone = screen;
        screen.reset();
        ASSERT_TRUE(gone.expired());
    }
};

TEST_F(CallScreenTakenAwayTest, AScreenTakenAwayWhileItsConferenceIsJoinedLeavesItAndTheNextCallRings)
{
    for (const bool isCaller : {true, false}) {
        SCOPED_TRACE(isCaller ? "the caller" : "the callee");
        const auto recordsBefore = records();
        if (isCaller) {
            present(RealtimeVideoViewController::MODE_VIDEO, true);
            // The site created the conference and the screen asked to join it.
            ASSERT_TRUE(runUntil([&] { return screen->bJoinConf(); })) << tip();
        } else {
            present(RealtimeVideoViewController::MODE_VIDEO, false, callFromBob());
            ASSERT_TRUE(oskit::ui::UITestDriver::tap(*screen->toolBar()->answer()));
            ASSERT_TRUE(screen->bJoinConf());
        }
        takeAway();
        advance(5000);
        EXPECT_EQ(kit()->confUIDelegate(), nullptr);
        EXPECT_EQ(kit()->confUISYNCDelegate(), nullptr);
        if (auto* audio = ZAVudeRiv::shareInstance().audioModuleKit()) {
            EXPECT_EQ(audio->audioUIDelgate(), nullptr);
        }
        if (auto* video = ZAVudeRiv::shareInstance().videoUIModuleKit()) {
            EXPECT_EQ(video->tbUIVideoDelegate(), nullptr);
        }
        EXPECT_FALSE(root->inCall);
        EXPECT_EQ(records(), recordsBefore);

        // The next call is created, joined and rings bob.
        present(RealtimeVideoViewController::MODE_AUDIO, true);
        ASSERT_TRUE(runUntil([&] { return screen->avCmd() != nullptr || !screenShown(); })) << tip();
        ASSERT_NE(screen->avCmd(), nullptr) << tip();
        ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SREQ()).has_value());
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(*screen->audioToolBar()->cancel()));
        ASSERT_TRUE(runUntil([&] { return !screenShown(); })) << tip();
        ASSERT_TRUE(bob->next(XJCmdCode::CMD_NTE_AV_SREQ()).has_value()) << "the cancel's end command";
        ASSERT_TRUE(runUntil([&] { return kit()->joinConfStatus() == TBUIConfModuleKitImpl::kIdle; }));
        screen.reset();
        advance(1000);
    }
}

// The caller's app ended or went offline while this side rang: no end command will come. The
// screen rings on past the caller's own minute, then stops as if the call had been cancelled.
TEST_F(CallScreenTakenAwayTest, ARingingScreenWhoseCallerIsGoneStopsByItselfAfterSeventySeconds)
{
    present(RealtimeVideoViewController::MODE_AUDIO, false, callFromBob());
    advance(69'900);
    EXPECT_TRUE(screenShown());
    EXPECT_TRUE(root->inCall);
    advance(200);
    EXPECT_EQ(tip(), "He cancle the call invitation");
    EXPECT_EQ(records(), std::vector<std::string>{"in Be canceled"});
    advance(2500);
    EXPECT_FALSE(screenShown());
    EXPECT_FALSE(root->inCall);
}

}  // namespace call_screen_test
