// The two call toolbars: which buttons each phase shows and with which titles, the talk counter
// on the virtual clock, what setting the phase again does, and each toolbar drawn per phase.
#include <gtest/gtest.h>

#include <filesystem>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/RealtimeVideo/AudioRealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIViewRenderer.h"

namespace call_toolbar_test {

using oskit::ui::UIButton;
using ButtonList = std::vector<std::shared_ptr<UIButton>>;

// The buttons shown, by name, in the toolbar's order of fields.
std::string shown(const ButtonList& buttons, const std::vector<std::string>& names)
{
    std::string list;
    // The two lists are read with one index, so names needs at least as many entries as buttons,
    // in the same order.
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The blank goes in front of each name but the first one shown, so hidden buttons leave no
        // double or leading blanks: phase 1 gives "answer reject".
        if (!buttons[i]->isHidden()) list += (list.empty() ? "" : " ") + names[i];
    }
    return list;
}

TEST(RealtimeToolBarTest, EachPhaseShowsItsButtons)
{
    auto audio = AudioRealtimeToolBar_iPhone::create({0, 0, 375, 160});
    auto video = RealtimeToolBar_iPhone::create({0, 0, 375, 230});
    // The buttons are collected once, before a phase is set, so the toolbar has to show and hide
    // these same objects rather than make new ones per phase.
    const ButtonList audioButtons{audio->answer(), audio->reject(), audio->spreaker(), audio->microphone(), audio->cancel()};
    const std::vector<std::string> audioNames{"answer", "reject", "spreaker", "microphone", "cancel"};
    const ButtonList videoButtons{video->answer(),     video->reject(), video->switchcamera(),
                                  video->microphone(), video->video(),  video->cancel()};
    const std::vector<std::string> videoNames{"answer", "reject", "switchcamera", "microphone", "video", "cancel"};
    // An empty cancelTitle means that the title is not compared; it is used for phase 1, where the
    // cancel button is hidden.
    struct Case {
        int64_t state;
        std::string audioShown;
        std::string videoShown;
        std::string cancelTitle;
    };
    for (const Case& c : {Case{0, "cancel", "cancel", "Cancel"}, Case{1, "answer reject", "answer reject", ""},
                          Case{2, "spreaker microphone cancel", "switchcamera microphone video cancel", "Hang up"}}) {
        audio->setState(c.state);
        video->setState(c.state);
        EXPECT_EQ(shown(audioButtons, audioNames), c.audioShown) << "phase " << c.state;
        EXPECT_EQ(shown(videoButtons, videoNames), c.videoShown) << "phase " << c.state;
        if (!c.cancelTitle.empty()) {
            EXPECT_EQ(audio->cancel()->currentTitle(), c.cancelTitle);
            EXPECT_EQ(video->cancel()->currentTitle(), c.cancelTitle);
        }
    }
    // The loop has left both toolbars in phase 2, the talk, and the titles from here on are read
    // in that state.
    EXPECT_EQ(video->video()->currentTitle(), "Close camera");
    // The title names what a tap would do next, so a closed camera offers to open it.
    video->CloseCamera(true);
    EXPECT_EQ(video->video()->currentTitle(), "Open camera");
    EXPECT_EQ(audio->spreaker()->currentTitle(), "Speaker");
    EXPECT_EQ(video->switchcamera()->currentTitle(), "Switch camera");
    // The casts give the two different toolbar types one common pointer type, which a braced list
    // in a range loop needs.
    for (const RealtimeToolBarCell* bar : {static_cast<RealtimeToolBarCell*>(audio.get()),
                                           static_cast<RealtimeToolBarCell*>(video.get())}) {
        EXPECT_EQ(bar->answer()->currentTitle(), "Answer");
        EXPECT_EQ(bar->reject()->currentTitle(), "Refuse");
        EXPECT_EQ(bar->microphone()->currentTitle(), "Mic");
    }
}

TEST(RealtimeToolBarTest, TheTalkCounterCountsSecondsOnTheClockAndShowsHoursFromAnHourOn)
{
    // Time moves through advanceBy() and not by itself, so the exact texts below don't depend on
    // how fast the test runs. Declared before the toolbar, the scope also outlives it.
    oskit::VirtualClockScope clock;
    auto bar = AudioRealtimeToolBar_iPhone::create({0, 0, 375, 160});
    bar->setState(RealtimeToolBarCell::kStateTalking);
    // Nothing is written when the talk starts; the first text comes with the first full second.
    EXPECT_EQ(bar->duration()->text(), "");
    oskit::MainQueue::advanceBy(1000);
    EXPECT_EQ(bar->duration()->text(), "00:01");
    // 1 s plus 58 s makes 59, the last value before the minutes change.
    oskit::MainQueue::advanceBy(58'000);
    EXPECT_EQ(bar->duration()->text(), "00:59");
    oskit::MainQueue::advanceBy(1000);
    EXPECT_EQ(bar->duration()->text(), "01:00");
    EXPECT_EQ(bar->talkSeconds(), 60u);
    // Jumps to one second short of an hour: the next tick makes 3600, where the text gains its
    // hours part.
    bar->setTalkSeconds(3599);
    oskit::MainQueue::advanceBy(1000);
    EXPECT_EQ(bar->duration()->text(), "01:00:00");

    // Once the call is over the count stands still.
    bar->stopCounting();
    oskit::MainQueue::advanceBy(5000);
    EXPECT_EQ(bar->talkSeconds(), 3600u);
}

TEST(RealtimeToolBarTest, TheSamePhaseObjectChangesNothingButAnEqualNewOneRestartsTheCount)
{
    oskit::VirtualClockScope clock;
    auto bar = RealtimeToolBar_iPhone::create({0, 0, 375, 230});
    bar->setState(RealtimeToolBarCell::kStateTalking);
    oskit::MainQueue::advanceBy(3000);
    // Hands the toolbar back exactly what it holds. It has to recognise that and leave the three
    // seconds counted so far alone.
    const std::any same = bar->data();
    bar->setData(same);
    EXPECT_EQ(bar->talkSeconds(), 3u);
    // The value is equal, but setState() counts as a new phase and starts again from 0.
    bar->setState(RealtimeToolBarCell::kStateTalking);
    EXPECT_EQ(bar->talkSeconds(), 0u);
    oskit::MainQueue::advanceBy(2000);
    // One timer counts: the earlier one was replaced.
    EXPECT_EQ(bar->talkSeconds(), 2u);
}

// The toolbar on the call screen's dark ground, drawn to "<name>.png".
std::shared_ptr<oskit::ui::UIImage> drawOnDark(const std::shared_ptr<oskit::ui::UIView>& bar, const std::string& name)
{
    // The ground is as high as the toolbar and starts at the same origin, so at scale 1 a point in
    // the toolbar is the same point in the image.
    auto ground = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{0, 0, 375, bar->frame().size.height});
    ground->setBackgroundColor(oskit::ui::UIColor::colorWithRGBHex(0x2B2B2B));
    ground->addSubview(bar);
    auto image = oskit::ui::UIViewRenderer::imageOfView(*ground, 1);
    EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(
        *image, (std::filesystem::path(testing::TempDir()) / (name + ".png")).string()));
    screen_pixels::expectLabelsFit(name, ground.get());
    // Takes the toolbar off this temporary ground, so that the same toolbar can be drawn again in
    // its next phase.
    bar->removeFromSuperview();
    return image;
}

bool isColour(const oskit::ui::UIImage& image, oskit::ui::CGPoint at, uint32_t rgb)
{
    return screen_pixels::sameColour(screen_pixels::colourAt(image, at), oskit::ui::UIColor::colorWithRGBHex(rgb));
}

TEST(RealtimeToolBarTest, EachPhaseIsDrawnWithItsButtonsWhereTheyBelong)
{
    // The ground value has to stay the same as the one drawOnDark() paints, since finding it at a
    // point is how a hidden button is recognised.
    constexpr uint32_t green = 0x2DBE60, red = 0xE5412D, ground = 0x2B2B2B;
    auto video = RealtimeToolBar_iPhone::create({0, 0, 375, 230});
    // Points just inside the left edge of the answer, refuse and cancel buttons, clear of titles and corners.
    const oskit::ui::CGPoint answerAt{60, 178}, rejectAt{315, 178}, cancelAt{135, 178}, talkAt{20, 60};

    video->setState(RealtimeToolBarCell::kStateCalling);
    auto calling = drawOnDark(video, "video_toolbar_calling");
    EXPECT_TRUE(isColour(*calling, cancelAt, red));
    // Ground colour where the answer button would be shows that it is really not drawn, beyond its
    // hidden flag.
    EXPECT_TRUE(isColour(*calling, answerAt, ground));
    EXPECT_TRUE(isColour(*calling, talkAt, ground));

    video->setState(RealtimeToolBarCell::kStateRinging);
    auto ringing = drawOnDark(video, "video_toolbar_ringing");
    EXPECT_TRUE(isColour(*ringing, answerAt, green));
    EXPECT_TRUE(isColour(*ringing, rejectAt, red));

    video->setState(RealtimeToolBarCell::kStateTalking);
    auto talking = drawOnDark(video, "video_toolbar_talking");
    EXPECT_TRUE(isColour(*talking, cancelAt, red));
    EXPECT_TRUE(isColour(*talking, answerAt, ground));
    EXPECT_FALSE(isColour(*talking, talkAt, ground)) << "the talking buttons are drawn";

    auto audio = AudioRealtimeToolBar_iPhone::create({0, 0, 375, 160});
    // The audio toolbar is 160 high instead of 230, so it needs its own points, here in a row at y
    // 112.
    const oskit::ui::CGPoint audioAnswerAt{60, 112}, audioCancelAt{145, 112}, speakerAt{25, 112};
    audio->setState(RealtimeToolBarCell::kStateRinging);
    auto audioRinging = drawOnDark(audio, "audio_toolbar_ringing");
    EXPECT_TRUE(isColour(*audioRinging, audioAnswerAt, green));
    audio->setState(RealtimeToolBarCell::kStateTalking);
    auto audioTalking = drawOnDark(audio, "audio_toolbar_talking");
    EXPECT_TRUE(isColour(*audioTalking, audioCancelAt, red));
    EXPECT_FALSE(isColour(*audioTalking, speakerAt, ground));
    // Rules out the green alone and not everything but the ground, because a button of the talk
    // may cover this point.
    EXPECT_FALSE(isColour(*audioTalking, audioAnswerAt, green));
}

}  // namespace call_toolbar_test
