/*
 * Checks the container that switches between the emoticon board and the animated picture groups. A
 * tap on a tab, key, thumbnail or the Send button goes through the container to InputPanel, which
 * logs each call as text for comparison. Thumbnails arrive through background work, so tests
 * finish that work before looking for them. The kind of the last chosen tab is shared by all
 * containers and is read again when a new one is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZULPro/view/message/keyboard/ExpressionBoardView.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// Writes each callback as a line of text with its argument, so one comparison covers which calls
// came, with what and in which order.
class InputPanel : public ExpressionBoardViewDelegate {
public:
    void didSelectFace(long index) override { calls.push_back("face " + std::to_string(index)); }
    void didSelectFaceBoard() override { calls.push_back("face board"); }
    void deleteFace() override { calls.push_back("delete"); }
    void didSelectAnimatedGif(const std::string& path) override { calls.push_back("gif " + path); }
    void sendText() override { calls.push_back("send"); }
    std::vector<std::string> calls;
};

class ExpressionBoardViewTest : public KeyboardFixture {
protected:
    std::shared_ptr<ExpressionBoardView> showContainer()
    {
        // Asks for a height of 300 on purpose: the first test expects the container to set its own
        // height of 216.
        auto made = ExpressionBoardView::initWithFrame(CGRectMake(0, 451, SCREEN_WIDTH, 300));
        // The delegate is set after construction, so the board switch made while building is not
        // logged in panel.
        made->setDelegate(panel);
        window->addSubview(made);
        return made;
    }

    // Searches all descendants, because the keys sit inside cells and not directly in the page
    // view. The number must belong to a key on the board, on whichever page.
    static FaceButton& faceKey(ExpressionBoardView& container, long number)
    {
        FaceButton* found = nullptr;
        container.faceBoard()->faceView()->forEachDescendant([&](UIView& view) {
            auto* key = dynamic_cast<FaceButton*>(&view);
            if (key && key->buttonIndex() == number) found = key;
        });
        EXPECT_NE(found, nullptr) << number;
        return *found;
    }

    std::shared_ptr<InputPanel> panel = std::make_shared<InputPanel>();
};

}  // namespace

TEST_F(ExpressionBoardViewTest, TheContainerIs216HighWithTabsForTheBoardAndEveryPictureGroupAndSend)
{
    auto container = showContainer();
    EXPECT_EQ(container->frame(), CGRectMake(0, 451, 375, 216));
    const auto& bar = container->segmentBar();
    EXPECT_EQ(bar->tag(), 9000);
    // Three tabs share 132 points, 44 each, and the bar ends at the container's bottom: 179 + 37 =
    // 216.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 179, 132, 37));  // emoticons and the two groups
    EXPECT_EQ(container->sendButton()->frame(), CGRectMake(323, 179, 52, 37));
    EXPECT_EQ(container->sendButton()->currentTitle(), "Send");
    EXPECT_EQ(container->faceBoard()->superview(), container.get());
    EXPECT_EQ(container->mAnimatedGifBoard()->superview(), nullptr);
    EXPECT_EQ(container->mEmojiBoardView(), nullptr);
    EXPECT_EQ(panel->calls, std::vector<std::string>{});  // the delegate came after the first switch

    const auto picture = draw(*container, "expression_board");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*container, "expression_board"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(rgbAt(*picture, 349, 181), 0x2F81FAu);  // the Send button
    // The cell starts at 3, the key lies 3 inside it, and 17 is half of the key's 34 points, so
    // the point (23, 23) is the middle of the first face.
    EXPECT_EQ(rgbAt(*picture, 3 + 3 + 17, 3 + 3 + 17), 0xFFD23Fu);  // emoticon 0's face
    EXPECT_NE(rgbAt(*picture, 375 * 7 / 8.0 - 2 + 3 + 20, 126 + 3 + 17), 0xFFFFFFu);  // the delete key
    // With tabs 44 points wide, x = 60 falls in the second one, which spans 44 to 88.
    EXPECT_EQ(rgbAt(*picture, 60, 181), 0xE6E6E6u);  // a group's tab, not chosen
}

TEST_F(ExpressionBoardViewTest, EmoticonDeleteAndSendTapsReachTheDelegate)
{
    auto container = showContainer();
    ASSERT_TRUE(UITestDriver::tap(faceKey(*container, 0)));
    ASSERT_TRUE(UITestDriver::tap(faceKey(*container, 30)));
    // The delete key is hit by position: x = 326.125 + 3 + 17 = 346.125, and y is 146 in the
    // container plus its top of 451.
    ASSERT_TRUE(UITestDriver::tapAtPoint(*window, {375 * 7 / 8.0 - 2 + 3 + 17, 451 + 126 + 3 + 17}));
    ASSERT_TRUE(UITestDriver::tapText("Send"));
    // The last page: emoticon 57 is the 27th of page 2.
    container->faceBoard()->faceView()->dragBy(-375, 0);
    // Page 2 starts at emoticon 31, so 57 has place 26 there: column 2 of row 3. It is off the
    // screen until the drag brings its page in.
    ASSERT_TRUE(UITestDriver::tap(faceKey(*container, 57)));
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"face 0", "face 30", "delete", "send", "face 57"}));
    EXPECT_EQ(container->faceBoard()->faceMap()["smiley_57"].asString(), "[音乐]");
}

TEST_F(ExpressionBoardViewTest, APictureTabShowsItsGroupAndATapSendsItsAnimation)
{
    auto container = showContainer();
    const auto& tabs = container->segmentBar()->buttonsArray();
    ASSERT_EQ(tabs.size(), 3u);
    // Tab 0 is the emoticon board, so tab 2 is picture group 1. The kind is a separate value: it
    // is 1 here although the tab's index is 2.
    ASSERT_TRUE(UITestDriver::tap(*tabs[2]));
    finishBackgroundWork();
    EXPECT_EQ(container->faceBoard()->superview(), nullptr);
    EXPECT_EQ(container->mAnimatedGifBoard()->superview(), container.get());
    EXPECT_EQ(container->mAnimatedGifBoard()->currentIndex(), 1);
    EXPECT_EQ(ExpressionBoardView::lastSegmentKind(), 1);

    // Tag 1001 marks the thumbnail of pic_01 in the shown group. It can be found here because the
    // background work has already run.
    auto* thumbnail = container->mAnimatedGifBoard()->uiscvAnimatedGif()->viewWithTag(1001).get();
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*thumbnail));
    const auto gif = (bundle() / "dynamicexpression" / "02_hops" / "pic_01.gif").string();
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"gif " + gif}));

    const auto picture = draw(*container, "expression_board_pictures");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*container, "expression_board_pictures"));
    ASSERT_NE(picture, nullptr);
    // x = 100 lies in the third tab, which spans 88 to 132.
    EXPECT_EQ(rgbAt(*picture, 100, 181), 0xFFFFFFu);  // the chosen tab is white
    EXPECT_NE(rgbAt(*picture, 5 + 46, 5 + 41), 0xFFFFFFu);  // a thumbnail's face

    // Choosing the shown group again reloads it; the emoticon tab comes back and says so.
    ASSERT_TRUE(UITestDriver::tap(*tabs[2]));
    // The reload takes the old thumbnails away at once, and new ones appear after the background
    // work. Looking between the two steps shows that the group really was loaded again.
    EXPECT_TRUE(container->mAnimatedGifBoard()->uiscvAnimatedGif()->viewWithTag(1001) == nullptr);
    finishBackgroundWork();
    EXPECT_NE(container->mAnimatedGifBoard()->uiscvAnimatedGif()->viewWithTag(1001), nullptr);
    ASSERT_TRUE(UITestDriver::tap(*tabs[0]));
    EXPECT_EQ(container->faceBoard()->superview(), container.get());
    EXPECT_EQ(panel->calls.back(), "face board");
    EXPECT_EQ(ExpressionBoardView::lastSegmentKind(), 0);
}

TEST_F(ExpressionBoardViewTest, ANewContainerMarksTheKindOfTheLastChosenTab)
{
    auto first = showContainer();
    // Chooses the tab by a direct call. The remembered kind outlives this container's choice and
    // marks the tab in the second one, which nevertheless opens with the emoticon board.
    first->touchUpInsideSegmentIndex(1);
    auto second = showContainer();
    EXPECT_TRUE(second->segmentBar()->buttonsArray()[1]->isSelected());
    EXPECT_EQ(second->faceBoard()->superview(), second.get());
}

TEST_F(ExpressionBoardViewTest, CallsWithoutADelegateAreDropped)
{
    // Built without showContainer, which would set panel as the delegate. The empty log at the end
    // shows that no call found another way to it.
    auto container = ExpressionBoardView::initWithFrame(CGRectMake(0, 451, SCREEN_WIDTH, 216));
    window->addSubview(container);
    EXPECT_TRUE(UITestDriver::tap(faceKey(*container, 3)));
    EXPECT_TRUE(UITestDriver::tapText("Send"));
    container->didSelectAnimatedGif("/nowhere.gif");
    EXPECT_EQ(panel->calls, std::vector<std::string>{});
}
