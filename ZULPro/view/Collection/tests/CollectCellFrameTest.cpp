/*
 * Checks how a favourite's record picks its show kind, measures its content and reacts to download
 * reports. Most tests store a favourite, lay it out through laidOut and compare sizes with ones
 * measured by the same text routine, so they hold for whatever font is in use. The download tests
 * call the record's callbacks directly and count the DOWN_OK notices that tell the list to draw
 * again.
 */
#include <gtest/gtest.h>

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/tests/FavouritesScreenFixture.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"

namespace {

class CollectCellFrameTest : public FavouritesScreenFixture {
protected:
    // The chat font lives in a shared configuration, so a test that changed it would alter the
    // sizes measured by later ones; it is put back before the fixture is torn down.
    void TearDown() override
    {
        UserConfig::sharedInstance()->setChatFont(1);
        FavouritesScreenFixture::TearDown();
    }

    static std::shared_ptr<CollectCellFrame> laidOut(const std::shared_ptr<XJColloect>& collect, long showType)
    {
        auto frame = CollectCellFrame::init();
        // The kind goes in before the favourite, so that it is known when the favourite is laid
        // out.
        frame->setShowType(showType);
        frame->setCollect(collect);
        return frame;
    }
};

// One counted item decides the kind, two or more make it mixed, and none leaves it a text. The
// pairs show what is counted: a voice with a sharp item stays a voice, so the sharp item does not
// count, while a text with a mention is already mixed. A file and a folder are mixed too, although
// they are both file-like.
TEST_F(CollectCellFrameTest, TheShowKindFollowsTheCountedItems)
{
    using T = CollectShowType;
    struct Case {
        std::vector<std::int32_t> types;
        long kind;
    };
    const std::vector<Case> cases{
        {{}, T::TEXT},
        {{XJAttach::TYPE_TEXT()}, T::TEXT},
        {{XJAttach::TYPE_AT()}, T::TEXT},
        {{XJAttach::TYPE_SHARP()}, T::TEXT},
        {{XJAttach::TYPE_SCREENSHOT()}, T::PICTURE},
        {{XJAttach::TYPE_SCREENSHOT(), XJAttach::TYPE_TEXT()}, T::MIXED},
        {{XJAttach::TYPE_TEXT(), XJAttach::TYPE_AT()}, T::MIXED},
        {{XJAttach::TYPE_FILE(), XJAttach::TYPE_FOLDER()}, T::MIXED},
        {{XJAttach::TYPE_FOLDER()}, T::FILES},
        {{XJAttach::TYPE_VOICE(), XJAttach::TYPE_SHARP()}, T::VOICE},
        {{XJAttach::TYPE_VIDEO()}, T::VIDEO},
        {{XJAttach::TYPE_AV_AUDIO()}, T::AV_AUDIO},
        {{XJAttach::TYPE_AV_VIDEO()}, T::AV_VIDEO},
        {{XJAttach::TYPE_LOCATION()}, T::LOCATION},
        {{XJAttach::TYPE_APP()}, T::APP},
        {{XJAttach::TYPE_REPLY(), XJAttach::TYPE_CUSTOM()}, T::TEXT},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<std::shared_ptr<XJAttach>> items;
        for (const auto type : cases[i].types) {
            items.push_back(std::make_shared<XJAttach>());
            items.back()->setType(type);
        }
        // The case number is printed because the types alone would not show which row of the table
        // failed.
        EXPECT_EQ(CollectShowType::of(items), cases[i].kind) << "case " << i;
    }
}

TEST_F(CollectCellFrameTest, ALargerChatFontMakesATextFavouriteTaller)
{
    const auto collect = storeFavourite("c1", "1", "one line");
    UserConfig::sharedInstance()->setChatFont(0);
    const double small = laidOut(collect, CollectShowType::TEXT)->contentF().size.height;
    UserConfig::sharedInstance()->setChatFont(2);
    const double large = laidOut(collect, CollectShowType::TEXT)->contentF().size.height;
    EXPECT_GT(large, small);
    // The font is still the larger one here, so this shows that the growth appears in the content
    // height and not in cellHeight.
    EXPECT_EQ(laidOut(collect, CollectShowType::TEXT)->cellHeight(), 20);
}

// The location ends the first run, so each text is measured alone and gets its own 20 points. If
// both texts measured 20, each run would be 40: content 40 + 95 + 40 + 2 = 177, and cell height 40
// + 95 + 40 + 30 + 135 = 340.
TEST_F(CollectCellFrameTest, TextsOnBothSidesOfABlockAreMeasuredAsTwoRuns)
{
    const double line = CollectCellFrame::sizeForEmojiText("first").height + 20;
    const double second = CollectCellFrame::sizeForEmojiText("second").height + 20;
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_TEXT(), "first"},
                                                        {XJAttach::TYPE_LOCATION(), "1;2;Road;Gate"},
                                                        {XJAttach::TYPE_TEXT(), "second"}});
    const auto frame = laidOut(collect, CollectShowType::MIXED);
    EXPECT_DOUBLE_EQ(frame->contentF().size.height, line + 95 + second + 2);
    EXPECT_DOUBLE_EQ(frame->contentF().minY(), 95);
    EXPECT_DOUBLE_EQ(frame->cellHeight(), line + 95 + second + 30 + 135);
    EXPECT_DOUBLE_EQ(frame->contentF().size.width, MultimediaManager::maxBubbleWidth() + 10);
}

TEST_F(CollectCellFrameTest, AMentionJoinsTheRunOfTheTextBeforeIt)
{
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_TEXT(), "hello "}, {XJAttach::TYPE_AT(), "10003;Carol"}});
    const auto frame = laidOut(collect, CollectShowType::MIXED);
    // The mention "10003;Carol" is measured as "@Carol " with its closing space and without the
    // number. A single 20 is added, which proves that the two items form one run.
    EXPECT_DOUBLE_EQ(frame->contentF().size.height, CollectCellFrame::sizeForEmojiText("hello @Carol ").height + 20 + 2);
}

TEST_F(CollectCellFrameTest, OnlyAReportOfTheFavouritesOwnItemLaysItOutAgain)
{
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_FILE(), "a.pdf", "F1"}, {XJAttach::TYPE_TEXT(), "see"}});
    const auto frame = laidOut(collect, CollectShowType::MIXED);
    oskit::NotificationRecorder posted;
    // It shares the file id F1 but belongs to another message, so the id alone must not be enough
    // to match.
    auto elsewhere = std::make_shared<XJAttach>();
    elsewhere->setId("F1");
    elsewhere->setMsgID("another-favourite");
    frame->onDownloadOk(elsewhere);
    frame->onDownloadFailed_andError(elsewhere, 5);
    EXPECT_EQ(posted.count(CollectCellFrame::DOWN_OK()), 0U);
    EXPECT_TRUE(frame->downloadFailedArray().empty());

    // A copy, not the record's own object: the match goes by ids, as a report may carry a
    // different instance. A failure posts the same notice as a success, since the row has to be
    // redrawn either way.
    auto own = std::make_shared<XJAttach>(*frame->fileArray().front());
    frame->onDownloadFailed_andError(own, 5);
    EXPECT_EQ(posted.count(CollectCellFrame::DOWN_OK()), 1U);
    EXPECT_EQ(frame->downloadFailedArray(), std::vector<std::string>{"F1"});
}

TEST_F(CollectCellFrameTest, AReleasedRecordHearsNoMoreOfItsDownloads)
{
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_VOICE(), "v.amr", "V1"}});
    std::weak_ptr<CollectCellFrame> weak;
    {
        auto frame = laidOut(collect, CollectShowType::VOICE);
        weak = frame;
        // The clip is not stored: the record asked the queue for it.
        EXPECT_FALSE(XJFileDLManager::getInstance().attachList().empty());
    }
    // The download queue holds a relay, never the record.
    EXPECT_TRUE(weak.expired());
}

// A picture that arrives is drawn from its thumbnail: the record has it made and lays out again.
TEST_F(CollectCellFrameTest, ADownloadedPictureGetsItsThumbnailAndTheRowIsDrawnAgain)
{
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "p.png", "P1"}});
    const auto frame = laidOut(collect, CollectShowType::PICTURE);
    // The thumbnail must be absent at first, or its presence at the end would prove nothing.
    ASSERT_EQ(MultimediaManager::sharedManager()->getThumbWithFileID("P1"), nullptr);
    const auto picture = ZODUtility::imageFromColor_andSize(oskit::ui::UIColor::colorWithRGBHex(0x22AA44), {60, 40});
    const auto png = oskit::ui::UIImagePNGRepresentation(*picture);
    // The picture has to be on disk before the download is reported, because the thumbnail is made
    // from the stored file.
    ASSERT_TRUE(oskit::FileManager::writeAtomically(oskit::AppFolders::documents() / "p.png", std::string(png.begin(), png.end())));
    oskit::NotificationRecorder posted;

    auto arrived = std::make_shared<XJAttach>(*frame->fileArray().front());
    arrived->setPath("p.png");
    arrived->setStatus(1);
    frame->onDownloadOk(arrived);
    // The order matters: the background work must finish first, and only then can the main queue
    // run what that work handed back to it.
    oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
    oskit::MainQueue::runUntilIdle();

    EXPECT_NE(MultimediaManager::sharedManager()->getThumbWithFileID("P1"), nullptr);
    EXPECT_EQ(posted.count(CollectCellFrame::DOWN_OK()), 2U) << "once for the file, once for its thumbnail";
}

}  // namespace
