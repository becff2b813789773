/*
 * Checks voice rows from the outside: how a clip's length, icon and insets are shown on either
 * side, how tapping starts and stops playback, and which menu items are offered. Each test encodes
 * short tones into the Documents folder, stores messages that name them, lays out their rows and
 * shows a cell for each in the fixture's window. Taps go through the cell's button to the one
 * shared manager, and a cell learns through the PLAY_START notification that another message has
 * begun to play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/message/chat/cells/SoundChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/MessageCellFixture.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
using oskit::device::AVAudioPlayer;

class SoundChatCell : public MessageCellFixture {
protected:
    void TearDown() override
    {
        // The manager and the player's state are shared by the whole process, so playback left
        // over from one test would reach the next.
        MultimediaManager::sharedManager()->reset();
        AVAudioPlayer::reset();
        MessageCellFixture::TearDown();
    }

    // A voice clip of the given length in the Documents folder, AAC at 11,025 Hz as recorded.
    static std::string clip(const std::string& name, double seconds)
    {
        oskit::device::AudioSamples tone{11025, {}};
        // The sample count is cut to a whole number: 4.5 seconds gives 49612 samples. The
        // amplitude of 12000 stays well inside 16 bits.
        for (int i = 0; i < static_cast<int>(seconds * 11025); ++i)
            tone.mono.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 11025.0)));
        EXPECT_TRUE(oskit::device::AudioFileCodec::encodeAacFile(tone, (oskit::AppFolders::documents() / name).string()));
        return name;
    }

    // Stores, lays out and shows one voice message. Without a file the item keeps the name v.m4a
    // but has no path, which is the state before a download. Record chooses between a one-to-one
    // and a group message.
    template <class Record = XJNormalMsg>
    std::shared_ptr<SoundChatCell_iPhone> voiceRow(const std::string& id, std::optional<std::string> file, bool incoming)
    {
        auto record = stored<Record>(id, {{XJAttach::TYPE_VOICE(), file.value_or("v.m4a"), file}}, incoming);
        auto row = rowOf(record);
        EXPECT_EQ(row->message()->showType(), Message::SHOW_VOICE);
        auto cell = show<SoundChatCell_iPhone>(row);
        // One below the other, so that a tap reaches the row it aims at.
        cell->setFrame(CGRectMake(0, nextTop, 375, row->cellHeight()));
        nextTop += row->cellHeight();
        window->layoutIfNeeded();
        return cell;
    }

    double nextTop = 0;

    // The top left pixel stands for the whole picture. A missing picture reads as 0, so the
    // colours expected below must differ from 0.
    static std::uint32_t colourOf(const std::shared_ptr<UIImage>& image)
    {
        return image ? image->colorAtPixel(0, 0).rgbHex() : 0;
    }

    // Colours of the wave's frames in play order; empty when no animation images are set.
    static std::vector<std::uint32_t> frameColours(const SoundChatCell_iPhone& cell)
    {
        std::vector<std::uint32_t> colours;
        for (const auto& frame : cell.button()->imageView()->animationImages()) colours.push_back(colourOf(frame));
        return colours;
    }
};

TEST_F(SoundChatCell, LengthIconAndInsetsFollowTheDirection)
{
    const auto out = voiceRow("o1", clip("o1.m4a", 4.5), false);
    const auto& button = *out->button();
    // Lengths are rounded to the nearest second: 4.5 becomes 5 here and 4.4 becomes 4 below, in
    // step with layOutItems, which adds 0.5 and truncates before it measures the text.
    EXPECT_EQ(button.titleForState(UIControlStateNormal), "5\"");
    EXPECT_EQ(button.frame(), out->contentBtn()->frame());
    EXPECT_EQ(colourOf(button.imageForState(UIControlStateNormal)), 0xF0F003u);
    const double width = out->messageFrame()->contentF().size.width;
    // A left inset of the width less 35 pushes the icon towards the right end, the avatar's side
    // of an outgoing row; the pixel check at the end of the test confirms it.
    EXPECT_EQ(button.imageEdgeInsets(), (UIEdgeInsets{0, width - 35, 0, -25}));
    EXPECT_EQ(button.titleEdgeInsets(), (UIEdgeInsets{0, -5, 0, 0}));
    EXPECT_EQ(button.contentHorizontalAlignment(), UIControlContentHorizontalAlignment::left);
    EXPECT_EQ(button.titleColorForState(UIControlStateNormal).rgbHex(), 0xFFFFFFu);

    const auto in = voiceRow("i1", clip("i1.m4a", 4.4), true);
    EXPECT_EQ(in->button()->titleForState(UIControlStateNormal), "4\"");
    EXPECT_EQ(colourOf(in->button()->imageForState(UIControlStateNormal)), 0x0F0F03u);
    EXPECT_EQ(in->button()->imageEdgeInsets(), (UIEdgeInsets{0, 0, 0, 0}));
    EXPECT_EQ(in->button()->titleEdgeInsets(), (UIEdgeInsets{0, 10, 0, 0}));
    EXPECT_EQ(in->button()->contentHorizontalAlignment(), UIControlContentHorizontalAlignment::center);

    // Not downloaded yet: a length of 0, and a tap plays nothing.
    const auto missing = voiceRow("m1", std::nullopt, true);
    EXPECT_EQ(missing->button()->titleForState(UIControlStateNormal), "0\"");
    ASSERT_TRUE(UITestDriver::tap(*missing->button()));
    EXPECT_FALSE(MultimediaManager::sharedManager()->isPlaying());
    EXPECT_FALSE(missing->button()->imageView()->isAnimating());

    // The outgoing icon is drawn from 35 points before the bubble's right end.
    const auto picture = UIViewRenderer::imageOfView(*out);
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*out, "voice_row_outgoing"));
    const double scale = UIScreen::mainScreen().scale();
    const auto bubble = out->contentBtn()->frame();
    const int y = static_cast<int>(bubble.midY() * scale);
    std::vector<int> iconColumns;
    // Scans one pixel row through the middle of the bubble; the first column in the icon's colour
    // is the icon's left edge.
    for (int x = 0; x < picture->pixelWidth(); ++x)
        if (picture->colorAtPixel(x, y).rgbHex() == 0xF0F003u) iconColumns.push_back(x);
    ASSERT_FALSE(iconColumns.empty());
    EXPECT_NEAR(iconColumns.front(), (bubble.maxX() - 35) * scale, 1);
}

TEST_F(SoundChatCell, OneClipPlaysAtATimeAndItsRowAnimatesUntilTheEnd)
{
    UserConfig::sharedInstance()->setEarphoneMode(false);
    oskit::NotificationRecorder posted;
    const auto first = voiceRow("a1", clip("a1.m4a", 3), true);
    const auto second = voiceRow("b1", clip("b1.m4a", 2), false);
    const auto manager = MultimediaManager::sharedManager();

    ASSERT_TRUE(UITestDriver::tap(*first->button()));
    EXPECT_TRUE(manager->isPlaying());
    EXPECT_TRUE(first->button()->imageView()->isAnimating());
    EXPECT_EQ(frameColours(*first), (std::vector<std::uint32_t>{0x0F0F01, 0x0F0F02, 0x0F0F03}));
    EXPECT_EQ(first->button()->imageView()->animationDuration(), 1.0);
    EXPECT_EQ(posted.count(SoundChatCell_iPhone::PLAY_START()), 1u);

    // This tap reaches another row while the first clip still plays: the first row must lose both
    // its motion and its frames.
    ASSERT_TRUE(UITestDriver::tap(*second->button()));
    EXPECT_FALSE(first->button()->imageView()->isAnimating());
    EXPECT_TRUE(first->button()->imageView()->animationImages().empty());
    EXPECT_TRUE(second->button()->imageView()->isAnimating());
    EXPECT_EQ(frameColours(*second), (std::vector<std::uint32_t>{0xF0F001, 0xF0F002, 0xF0F003}));
    // A little past the 2 second clip, so that its end has been handled.
    oskit::MainQueue::advanceBy(2100);
    EXPECT_FALSE(second->button()->imageView()->isAnimating());
    EXPECT_FALSE(manager->isPlaying());
    // Index 1 is the second clip. Its length is compared with a margin, because encoding need not
    // keep it exact.
    ASSERT_EQ(AVAudioPlayer::playedFiles().size(), 2u);
    EXPECT_NEAR(oskit::device::AudioFileCodec::decodeMono(AVAudioPlayer::playedFiles()[1])->duration(), 2.0, 0.1);

    // A tap on the playing row stops it at once; so does going to the background.
    ASSERT_TRUE(UITestDriver::tap(*first->button()));
    // The tap before this one starts the clip again; this one stops it.
    ASSERT_TRUE(UITestDriver::tap(*first->button()));
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(first->button()->imageView()->isAnimating());
    ASSERT_TRUE(UITestDriver::tap(*first->button()));
    oskit::NotificationCenter::defaultCenter().post(UIApplication::UIApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(manager->isPlaying());
    EXPECT_FALSE(first->button()->imageView()->isAnimating());
}

TEST_F(SoundChatCell, OnlyTheMessageThatPlaysKeepsItsWaveMoving)
{
    const auto row = voiceRow("s1", clip("s1.m4a", 1), true);
    const auto other = voiceRow("s2", clip("s2.m4a", 1), true);
    // Started without any playback, so the notifications below alone decide whether the wave goes
    // on.
    row->startAnimation();
    oskit::NotificationCenter::defaultCenter().post(SoundChatCell_iPhone::PLAY_START(), row->messageFrame()->message());
    EXPECT_TRUE(row->button()->imageView()->isAnimating());
    oskit::NotificationCenter::defaultCenter().post(SoundChatCell_iPhone::PLAY_START(), other->messageFrame()->message());
    EXPECT_FALSE(row->button()->imageView()->isAnimating());
    // The wave was stopped just above, so without a new start the last check would hold trivially.
    // A payload that is no message matches no row and stops it.
    row->startAnimation();
    oskit::NotificationCenter::defaultCenter().post(SoundChatCell_iPhone::PLAY_START(), std::string("not a message"));
    EXPECT_FALSE(row->button()->imageView()->isAnimating());

    // A cell reused for another row keeps its wave only for the clip that plays.
    ASSERT_TRUE(UITestDriver::tap(*row->button()));
    ASSERT_TRUE(row->button()->imageView()->isAnimating());
    const auto playingRow = row->messageFrame();
    // Setting the same row again keeps the wave, since its clip is the one playing; another row on
    // the same cell must not inherit it.
    row->setMessageFrame(playingRow);
    EXPECT_TRUE(row->button()->imageView()->isAnimating());
    row->setMessageFrame(other->messageFrame());
    EXPECT_FALSE(row->button()->imageView()->isAnimating());
}

TEST_F(SoundChatCell, MenuOffersDeleteFavouriteAndRecallOrReplyWhereAllowed)
{
    const auto out = voiceRow("o2", clip("o2.m4a", 1), false);
    const auto groupIn = voiceRow<XJGroupMsg>("g2", clip("g2.m4a", 1), true);
    // Expected answers for the user's own one-to-one row and for an incoming group row: recall
    // goes with the first, reply with the second.
    struct Case {
        const char* action;
        bool outgoing, incomingGroup;
    };
    for (const Case& c : std::vector<Case>{{BaseMessageCell_iPhone::DELETE_ACTION, true, true},
                                           {BaseMessageCell_iPhone::FAVORITE_ACTION, true, true},
                                           {BaseMessageCell_iPhone::RECALL_ACTION, true, false},
                                           {BaseMessageCell_iPhone::REPLY_ACTION, false, true},
                                           {BaseMessageCell_iPhone::COPY_ACTION, false, false},
                                           {BaseMessageCell_iPhone::FORWARD_ACTION, false, false},
                                           {BaseMessageCell_iPhone::MORE_ACTION, false, false}}) {
        EXPECT_EQ(out->canPerformAction(c.action), c.outgoing) << c.action;
        EXPECT_EQ(groupIn->canPerformAction(c.action), c.incomingGroup) << c.action;
    }
}
