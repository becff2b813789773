/*
 * Checks the table rows that show favourites, one kind of content at a time: text, mixed, file,
 * picture, video, voice and place. A test stores a favourite, wraps it in a CollectCellFrame and
 * gives that to a row, then reads the row's labels, images, positions and playing state. Several
 * tests hand the same row a second frame, because a row must show nothing of the favourite it held
 * before. Thumbnails are made on the background queue and reported through the main queue, so
 * those tests drain both, in that order, before they look.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"
#include "ZULPro/view/Collection/CollectAttachCell.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectLocationCell.h"
#include "ZULPro/view/Collection/CollectMessageCell.h"
#include "ZULPro/view/Collection/CollectPicCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/CollectSoundCell.h"
#include "ZULPro/view/Collection/CollectTextCell.h"
#include "ZULPro/view/Collection/CollectVideoCell.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/Collection/tests/FavouritesScreenFixture.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIControl.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Adds row building and a sound file to the favourites screen fixture, which supplies the store
// that storeFavourite fills.
class CollectRowsTest : public FavouritesScreenFixture {
protected:
    // The multimedia manager is shared by the whole process, so what one test leaves in it would
    // reach the next. It is reset before the base class takes its own state down.
    void TearDown() override
    {
        MultimediaManager::sharedManager()->reset();
        FavouritesScreenFixture::TearDown();
    }

    // Builds a row of the given class as the table would: frame first, then row, then the frame
    // handed to the row. With list true the row is laid out for the list, with false for the
    // detail screen.
    template <class Row>
    std::shared_ptr<Row> rowFor(const std::shared_ptr<XJColloect>& collect, long showType, bool list)
    {
        auto frame = CollectCellFrame::init();
        // The show type goes in before the favourite, the order that the frames built by hand
        // further down keep as well.
        frame->setShowType(showType);
        frame->setCollect(collect);
        frame->setCellHeight(frame->contentF().size.height + 135);
        // Kept so that a test can lay the same favourite out again with frames.back(), which is
        // the frame of the row made last unless the test pushed another.
        frames.push_back(frame);
        auto row = std::make_shared<Row>(UITableViewCellStyle::defaultStyle, "row");
        row->setFrame(CGRectMake(0, 0, 355, frame->cellHeight()));
        row->setListOrDetail(list);
        // Comes last, so that the row's size and its list or detail mode are already known when
        // the content is laid out.
        row->setCellFrame(frame);
        return row;
    }

    // A second of a tone, stored in the documents folder under the name.
    static std::string storeClip(const std::string& name)
    {
        // 22050 samples at 22050 a second make exactly one second, which the voice row later shows
        // as 1". The sine repeats about every 63 samples, roughly 351 Hz, and its peak of 8000
        // stays well inside the 16-bit range.
        oskit::device::AudioSamples tone{22050, {}};
        for (int i = 0; i < 22050; ++i) tone.mono.push_back(static_cast<std::int16_t>(8000 * std::sin(i / 10.0)));
        const auto path = (oskit::AppFolders::documents() / name).string();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a string.
        EXPECT_TRUE(oskit::device::AudioFileCodec::writeWavFile(tone, path));
        return path;
    }

    // The frames made by rowFor and those that tests add, in order of creation.
    std::vector<std::shared_ptr<CollectCellFrame>> frames;
};

TEST_F(CollectRowsTest, ATextIsCutInTheListAndWholeInTheDetail)
{
    std::string longText;
    // 30 times 22 characters gives 660, far more than fits the 60 points of height the list
    // allows.
    for (int i = 0; i < 30; ++i) longText += "a long favourite text ";
    const auto collect = storeFavourite("c1", "1", longText);
    const auto listed = rowFor<CollectTextCell>(collect, CollectShowType::TEXT, true);
    EXPECT_DOUBLE_EQ(listed->label()->frame().size.height, 60);
    EXPECT_TRUE(listed->sourceLabel()->isHidden());
    // The same favourite again, with only the mode changed, so the differences below come from
    // list or detail alone.
    const auto detailed = rowFor<CollectTextCell>(collect, CollectShowType::TEXT, false);
    EXPECT_GT(detailed->label()->frame().size.height, 100);
    EXPECT_FALSE(detailed->sourceLabel()->isHidden());
    EXPECT_DOUBLE_EQ(detailed->sourceLabel()->frame().minY(), detailed->label()->frame().maxY() + 5);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix. The rest of the label is left open.
    EXPECT_EQ(detailed->sourceLabel()->text().rfind("Collect from", 0), 0U) << detailed->sourceLabel()->text();

    // A favourite that is one mention shows the name it mentions.
    const auto mention = storeFavourite("c2", "1", "raw", {{XJAttach::TYPE_AT(), "10003;Carol"}});
    EXPECT_EQ(rowFor<CollectTextCell>(mention, CollectShowType::TEXT, true)->label()->text(), "@Carol ");
}

// Every point of the label is tapped; each link opens once per tap on it, other taps open nothing.
TEST_F(CollectRowsTest, TappedLinksOpenAsWebMailAndPhoneAddresses)
{
    // One candidate to a line, so that a scan from top to bottom meets them in the order of the
    // text. The last, @Ann, looks like a mention and must open nothing.
    const auto collect = storeFavourite("c1", "1",
                                        "www.example.com/a\nhttps://x.example/b\nli.si@corp.cn\n138-0013-8000\n@Ann");
    const auto row = rowFor<CollectTextCell>(collect, CollectShowType::TEXT, false);
    auto& app = UIApplication::sharedApplication();
    const auto& label = *row->label();
    std::vector<std::string> opened;
    // Steps of 3 points are finer than a line of text or a single link, so no link can slip
    // between two taps.
    for (CGFloat y = 1; y < label.bounds().size.height; y += 3) {
        for (CGFloat x = 1; x < label.bounds().size.width; x += 3) {
            // The application keeps a growing list of opened addresses; comparing its size before
            // and after shows what this one tap did.
            const auto before = app.openedURLs().size();
            row->label()->handleTap({x, y});
            ASSERT_LE(app.openedURLs().size(), before + 1);
            // A link is hit by many grid points in a row, so an address equal to the last one
            // noted is skipped. This gives one entry per link only because no two links share a
            // line; otherwise they would alternate.
            if (app.openedURLs().size() > before && (opened.empty() || opened.back() != app.openedURLs().back()))
                opened.push_back(app.openedURLs().back());
        }
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/a", "https://x.example/b",
                                                "mailto:li.si@corp.cn", "telprompt:138-0013-8000"}));
}

TEST_F(CollectRowsTest, AMixedFavouriteStacksItsTextsPicturesAndCards)
{
    // The last value of 2 marks a download that failed, which is why the picture is expected to
    // show the failure image.
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_TEXT(), "before"},
                                                        {XJAttach::TYPE_SCREENSHOT(), "p.png", "P1", "", 2},
                                                        {XJAttach::TYPE_TEXT(), "after"},
                                                        {XJAttach::TYPE_VOICE(), "v.wav", "V1", "", 2}});
    const auto row = rowFor<CollectMessageCell>(collect, CollectShowType::MIXED, true);
    auto& content = *row->contentView();
    // Views are found by tag: 100 plus the item's position in the favourite, so the four items get
    // 100 to 103.
    const auto before = content.viewWithTag(100), picture = content.viewWithTag(101), after = content.viewWithTag(102),
               voice = content.viewWithTag(103);
    // Fatal, since the lines below dereference these views.
    ASSERT_TRUE(before && picture && after && voice);
    EXPECT_DOUBLE_EQ(before->frame().minY(), 97);
    EXPECT_DOUBLE_EQ(picture->frame().minY(), before->frame().maxY());
    // Measured from the picture's top with the default thumbnail height, because a picture without
    // a file has no size of its own to go by.
    EXPECT_DOUBLE_EQ(after->frame().minY(), picture->frame().minY() + MultimediaManager::DEFAULT_THUMB_SIZE.height);
    EXPECT_TRUE(screen_pixels::samePicture(*std::dynamic_pointer_cast<oskit::board::BoardImageView>(picture)->image(),
                                           *UIImage::imageNamed("downloadImageFailed")));
    EXPECT_NE(std::dynamic_pointer_cast<Attach_Collect_Cell_iPhone>(voice), nullptr) << "a voice clip is a card here";
    EXPECT_DOUBLE_EQ(voice->frame().size.height, 95);
    EXPECT_DOUBLE_EQ(voice->frame().size.width, MultimediaManager::maxBubbleWidth() - 1);
    EXPECT_DOUBLE_EQ(voice->frame().minY(), after->frame().maxY());

    // A new favourite in the same row leaves nothing of the last one.
    const auto text = storeFavourite("c2", "1", "", {{XJAttach::TYPE_TEXT(), "only"}, {XJAttach::TYPE_AT(), "10003;Carol"}});
    auto frame = CollectCellFrame::init();
    frame->setShowType(CollectShowType::MIXED);
    frame->setCollect(text);
    row->setCellFrame(frame);
    EXPECT_NE(content.viewWithTag(100), nullptr);
    EXPECT_EQ(content.viewWithTag(101), nullptr);
    EXPECT_EQ(content.viewWithTag(103), nullptr);

    // An empty text takes no room above the picture that follows it.
    auto blank = CollectCellFrame::init();
    blank->setShowType(CollectShowType::MIXED);
    // The picture keeps tag 101 although the blank text before it takes no height, so tags count
    // items and not visible views. It starts at 97, where the first item of the earlier favourite
    // started.
    blank->setCollect(storeFavourite("c3", "1", "", {{XJAttach::TYPE_TEXT(), ""}, {XJAttach::TYPE_SCREENSHOT(), "q.png", "Q1", "", 2}}));
    frames.push_back(blank);
    row->setCellFrame(blank);
    ASSERT_NE(content.viewWithTag(101), nullptr);
    EXPECT_DOUBLE_EQ(content.viewWithTag(101)->frame().minY(), 97);
}

TEST_F(CollectRowsTest, AFileCardLeavesTheDownloadQueueWithItsRow)
{
    // No stored file and no state, so the card is still waiting for its download and has a reason
    // to listen.
    const auto files = storeFavourite("c1", "1", "", {{XJAttach::TYPE_FILE(), "a.pdf", "F1"}});
    // A weak pointer watches the card without keeping it alive. If the listening side or the row
    // held on to it too long, expired() would stay false.
    std::weak_ptr<UIView> card;
    {
        const auto row = rowFor<CollectAttachCell>(files, CollectShowType::FILES, true);
        auto shown = std::dynamic_pointer_cast<Attach_Collect_Cell_iPhone>(row->contentView()->viewWithTag(100));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isRegistered()) << "a file not downloaded listens for its download";
        card = shown;
        // The test's own strong pointer has to go first, or the card would outlive the new layout
        // whatever the row does.
        shown.reset();
        // Laid out again for another favourite, the row lets the card go.
        row->setCellFrame(frames.back());
        EXPECT_TRUE(card.expired());
        // Laying out again made a new card, even from the same frame. This one is watched past the
        // end of the scope, where the row itself is released.
        card = row->contentView()->viewWithTag(100);
    }
    EXPECT_TRUE(card.expired()) << "and so does a row that is released";
}

TEST_F(CollectRowsTest, APictureShowsWhetherItIsOnItsWayOrFailed)
{
    // State 2 means the download failed: the failure image and no spinner. The second favourite
    // below has no state and counts as on its way: the placeholder image with the spinner running.
    const auto failed = storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "p.png", "P1", "", 2}});
    const auto failedRow = rowFor<CollectPicCell>(failed, CollectShowType::PICTURE, true);
    EXPECT_TRUE(screen_pixels::samePicture(*failedRow->imageView()->image(), *UIImage::imageNamed("downloadImageFailed")));
    EXPECT_FALSE(failedRow->imageView()->indicator()->isAnimating());
    const auto size = MultimediaManager::DEFAULT_THUMB_SIZE;
    // The failed picture is centred: the free width beside the thumbnail, less 20 and 1 points, is
    // halved. The one still coming sits at 9 instead.
    EXPECT_DOUBLE_EQ(failedRow->imageView()->frame().minX(), (BaseCollectCell::screenWidth() - 20 - size.width - 1) / 2);
    EXPECT_EQ(failedRow->attach()->id(), "P1");

    const auto coming = storeFavourite("c2", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "q.png", "Q1"}});
    const auto comingRow = rowFor<CollectPicCell>(coming, CollectShowType::PICTURE, true);
    EXPECT_TRUE(screen_pixels::samePicture(*comingRow->imageView()->image(), *UIImage::imageNamed("UndownloadImage")));
    EXPECT_TRUE(comingRow->imageView()->indicator()->isAnimating());
    EXPECT_DOUBLE_EQ(comingRow->imageView()->frame().minX(), 9);
}

TEST_F(CollectRowsTest, AStoredGifIsShownAnimatedOnceItsThumbnailIsMade)
{
    const auto gif = oskit::AppFolders::documents() / "wave.gif";
    // Two frames of a test pattern, which must come back as the two animation images counted at
    // the end.
    ExternalTool::output("ffmpeg -v error -f lavfi -i testsrc=size=100x60:rate=10 -frames:v 2 '" + gif.string() + "'");
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "wave.gif", "G1", "wave.gif", 1}});
    const auto row = rowFor<CollectPicCell>(collect, CollectShowType::PICTURE, true);
    oskit::NotificationRecorder posted;
    // Background work comes first in each round, because its results are handed to the main queue,
    // and running those may start more work. After 20 rounds the loop gives up, so a thumbnail
    // that is never made fails the assertion below instead of hanging the test.
    for (int round = 0; round < 20 && posted.count(CollectCellFrame::DOWN_OK()) == 0; ++round) {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }
    // Exactly one notice: a second would mean that the same thumbnail was made twice.
    ASSERT_EQ(posted.count(CollectCellFrame::DOWN_OK()), 1U) << "laid out again once the thumbnail was made";
    // The notice alone does not change this row; setting the frame again, as a reload of the table
    // would, brings in the animation.
    row->setCellFrame(frames.back());
    // The picture's own animation and the spinner on top of it are separate: the first must run
    // and the second must rest.
    EXPECT_TRUE(row->imageView()->isAnimating());
    EXPECT_EQ(row->imageView()->animationImages().size(), 2U);
    EXPECT_FALSE(row->imageView()->indicator()->isAnimating());
}

TEST_F(CollectRowsTest, AStoredVideoShowsItsFirstPictureWithoutASpinnerAlsoWhenDrawnAgain)
{
    const auto clip = oskit::AppFolders::documents() / "clip.mp4";
    // Ten frames at 25 a second, 0.4 seconds of plain red. The yuv420p format needs even sides,
    // which 112 by 64 has.
    ExternalTool::output("ffmpeg -v error -f lavfi -i color=red:s=112x64:r=25 -frames:v 10 -c:v libx264 -pix_fmt yuv420p '" +
                         clip.string() + "'");
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_VIDEO(), "clip.mp4", "VP1", "clip.mp4", 1}});
    const auto row = rowFor<CollectVideoCell>(collect, CollectShowType::VIDEO, true);
    EXPECT_TRUE(row->imageView()->indicator()->isAnimating()) << "while its first picture is made";
    // Here the row's own spinner ends the wait, as the video row takes its first picture without
    // being laid out again.
    for (int round = 0; round < 20 && row->imageView()->indicator()->isAnimating(); ++round) {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }
    EXPECT_FALSE(row->imageView()->indicator()->isAnimating());
    EXPECT_FALSE(row->playBtn()->isHidden());

    row->setCellFrame(frames.back());  // scrolled away and back: the picture is kept
    EXPECT_FALSE(row->imageView()->indicator()->isAnimating());
    EXPECT_FALSE(row->playBtn()->isHidden());
    EXPECT_FALSE(screen_pixels::samePicture(*row->imageView()->image(), *UIImage::imageNamed("UndownloadImage")));
    // The first picture fills its frame with the play button at its centre.
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*row, "video_favourite_row"));
}

TEST_F(CollectRowsTest, AVoiceClipPlaysAndStopsWhenAnotherStarts)
{
    storeClip("clip.wav");
    const auto stored = storeFavourite("c1", "1", "", {{XJAttach::TYPE_VOICE(), "clip.wav", "V1", "clip.wav", 1}});
    // Recorded as stored, but no file of that name is written, so its length reads 0" and it has
    // nothing to play.
    const auto missing = storeFavourite("c2", "1", "", {{XJAttach::TYPE_VOICE(), "gone.wav", "V2", "gone.wav", 1}});
    const auto row = rowFor<CollectSoundCell>(stored, CollectShowType::VOICE, true);
    const auto silent = rowFor<CollectSoundCell>(missing, CollectShowType::VOICE, true);
    EXPECT_EQ(row->button()->titleForState(UIControlStateNormal), "1\"");
    EXPECT_EQ(silent->button()->titleForState(UIControlStateNormal), "0\"");

    // The speaker shows at rest and its waves cycle once a second while the clip plays.
    const auto speaker = row->button()->imageForState(UIControlStateNormal);
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(UIImage::imageNamed("sound_in3"), nullptr);
    EXPECT_TRUE(screen_pixels::samePicture(*speaker, *UIImage::imageNamed("sound_in3")));

    silent->play();
    EXPECT_FALSE(silent->isPlaying()) << "a missing clip plays nothing";
    row->play();
    EXPECT_TRUE(row->isPlaying());
    EXPECT_EQ(row->button()->imageView()->animationImages().size(), 3U);
    EXPECT_DOUBLE_EQ(row->button()->imageView()->animationDuration(), 1);
    // play() is a toggle, so each step below depends on whether the row is playing when it begins.
    row->play();
    EXPECT_FALSE(row->isPlaying()) << "a second tap stops it";
    row->play();
    ASSERT_TRUE(row->isPlaying());

    // Another favourite's start stops this row's animation; its own does not.
    auto own = std::make_shared<Message>();
    auto record = std::make_shared<XJMessage>();
    record->setId("c1");
    own->setMsg(record);
    oskit::NotificationCenter::defaultCenter().post(CollectSoundCell::PLAY_START(), own);
    EXPECT_TRUE(row->isPlaying());
    auto other = std::make_shared<Message>();
    auto otherRecord = std::make_shared<XJMessage>();
    otherRecord->setId("c9");
    other->setMsg(otherRecord);
    oskit::NotificationCenter::defaultCenter().post(CollectSoundCell::PLAY_START(), other);
    EXPECT_FALSE(row->isPlaying());

    // The row was stopped by the notice before, so this toggle starts it again. The stop notice
    // names no message and applies to whatever is playing.
    row->play();
    oskit::NotificationCenter::defaultCenter().post("VoiceMessageStopPlay");
    EXPECT_FALSE(row->isPlaying());
}

// The table hands a row over to another favourite: nothing of the one before may stay on it.
TEST_F(CollectRowsTest, AReusedVoiceRowShowsItsNewFavouriteOnly)
{
    storeClip("clip.wav");
    const auto stored = storeFavourite("c1", "1", "", {{XJAttach::TYPE_VOICE(), "clip.wav", "V1", "clip.wav", 1}});
    const auto row = rowFor<CollectSoundCell>(stored, CollectShowType::VOICE, true);
    row->play();
    ASSERT_TRUE(row->isPlaying());

    auto other = CollectCellFrame::init();
    other->setShowType(CollectShowType::VOICE);
    // A favourite without any items: the row must stop the old clip and fall back to a length of
    // 0", not keep the 1" of before.
    other->setCollect(storeFavourite("c2", "1", ""));
    frames.push_back(other);
    row->setCellFrame(other);
    EXPECT_FALSE(row->isPlaying()) << "the clip of the favourite shown before";
    EXPECT_EQ(row->button()->titleForState(UIControlStateNormal), "0\"");

}

TEST_F(CollectRowsTest, AReusedPictureOrVideoRowOpensNothingOfTheFavouriteBefore)
{
    const auto picture = storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "p.png", "P1", "", 2}});
    const auto video = storeFavourite("c2", "1", "", {{XJAttach::TYPE_VIDEO(), "v.mp4", "V1", "", 2}});
    const auto pictureRow = rowFor<CollectPicCell>(picture, CollectShowType::PICTURE, true);
    const auto videoRow = rowFor<CollectVideoCell>(video, CollectShowType::VIDEO, true);
    ASSERT_TRUE(pictureRow->attach() && videoRow->attach());

    // The favourite's items left the store (removed on another device) before the row was drawn again.
    auto emptied = CollectCellFrame::init();
    emptied->setShowType(CollectShowType::PICTURE);
    emptied->setCollect(storeFavourite("c3", "1", ""));
    frames.push_back(emptied);
    pictureRow->setCellFrame(emptied);
    videoRow->setCellFrame(emptied);
    EXPECT_EQ(pictureRow->attach(), nullptr);
    EXPECT_EQ(pictureRow->imageView()->image(), nullptr);
    EXPECT_EQ(videoRow->attach(), nullptr);
    EXPECT_EQ(videoRow->imageView()->image(), nullptr);
}

TEST_F(CollectRowsTest, AReusedLocationRowDropsThePlaceShownBefore)
{
    // A place is a list split by semicolons. The third part, Road, goes to the info label and the
    // fourth, Harbour, to the name label.
    const auto named = storeFavourite("c1", "1", "<XTF><Location>1.5;2.5;Road;Harbour</Location></XTF>");
    const auto row = rowFor<CollectLocationCell>(named, CollectShowType::LOCATION, true);
    ASSERT_EQ(row->locationName()->text(), "Harbour");
    ASSERT_EQ(row->locationInfo()->text(), "Road");

    auto bare = CollectCellFrame::init();
    bare->setShowType(CollectShowType::LOCATION);
    // Plain text without the tags is accepted too. With two parts there is neither info nor name,
    // so both labels must be emptied and not left as they were.
    bare->setCollect(storeFavourite("c2", "1", "1.5;2.5"));
    frames.push_back(bare);
    row->setCellFrame(bare);
    EXPECT_EQ(row->locationName()->text(), "");
    EXPECT_EQ(row->locationInfo()->text(), "");
    EXPECT_EQ(row->locContent(), "1.5;2.5");
}

TEST_F(CollectRowsTest, ALocationWithoutItsNameKeepsTheNameLabelEmpty)
{
    const auto three = storeFavourite("c1", "1", "<XTF><Location>1.5;2.5;Road</Location></XTF>");
    const auto row = rowFor<CollectLocationCell>(three, CollectShowType::LOCATION, false);
    EXPECT_EQ(row->locationInfo()->text(), "Road");
    EXPECT_EQ(row->locationName()->text(), "");
    // The tags are stripped, but the parts stay joined as they were stored.
    EXPECT_EQ(row->locContent(), "1.5;2.5;Road");
    EXPECT_DOUBLE_EQ(row->sourceLabel()->frame().minY(), 193);
    EXPECT_DOUBLE_EQ(row->locationName()->font().pointSize(), 14);
    EXPECT_DOUBLE_EQ(row->locationInfo()->font().pointSize(), 12);
    // The trailing semicolon makes a fourth part that is empty, and that gets the default title.
    // With three parts, as above, there is no fourth part and the label stays empty.
    const auto unnamed = storeFavourite("c2", "1", "1.5;2.5;Road;");
    EXPECT_EQ(rowFor<CollectLocationCell>(unnamed, CollectShowType::LOCATION, true)->locationName()->text(), "Sharing location");
}

}  // namespace
