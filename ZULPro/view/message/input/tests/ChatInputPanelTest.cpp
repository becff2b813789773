// The chat input panel's boards, heights, grid and text growth, as its owner sees them.
#include "ChatInputFixture.h"

namespace {

using oskit::ui::UITestDriver;
using Heights = std::vector<std::pair<double, double>>;

// Adds nothing to the fixture; the name groups these tests in a suite of their own.
class ChatInputPanel : public ChatInputFixture {};

std::vector<std::string> gridTitles(const DetailChatToolView& panel)
{
    std::vector<std::string> titles;
    for (const auto& view : panel.mAttachmentBoardView()->subviews()) {
        // Captions are told from the grid's other subviews by their tag, and come out in subview
        // order.
        if (view->tag() >= DetailChatToolView::GRID_CAPTION_TAG) titles.push_back(view->displayedText());
    }
    return titles;
}

TEST_F(ChatInputPanel, FreshPanelShowsItsBarAndReportsNothing)
{
    makePanel();
    // The full height is the bar's 48 plus 216 for the area under it, though only the bar shows at
    // first.
    EXPECT_EQ(panel->frame().size.height, 264);
    EXPECT_EQ(panel->showHeight(), 48);
    EXPECT_TRUE(owner->heights.empty());
    // Buttons: the switch on the left, the attachment button right-most, emoticons left of it.
    EXPECT_EQ(panel->mTextSoundButton()->frame().origin.x, 8);
    EXPECT_EQ(panel->mAttachmentButton()->frame().origin.x, 375 - 8 - 30);
    // Worked out from the right edge: the attachment button starts at 337, this one at 299, and
    // the text field ends at 291, always with gaps of 8.
    EXPECT_EQ(panel->mExpressionButton()->frame().origin.x, 375 - 8 - 30 - 8 - 30);
    const auto field = this->field().frame();
    EXPECT_EQ(field.origin.x, 46);
    EXPECT_EQ(field.origin.x + field.size.width, 375 - 8 - 30 - 8 - 30 - 8);
    // Both have the same frame, so changing between text and voice leaves the layout as it is.
    EXPECT_EQ(panel->recordButton()->frame(), field);
    EXPECT_EQ(this->field().placeholder(), "Please enter text...");
}

TEST_F(ChatInputPanel, GridFollowsTheFlagsAndTheSealedMode)
{
    // The flags add the sealed entry in front, and Audio and Video ahead of Location, to the five
    // default entries.
    makePanel([](DetailChatToolView& view) {
        view.shouldShowSignButton = true;
        view.shouldShowRTCButton = true;
    });
    EXPECT_EQ(gridTitles(*panel), (std::vector<std::string>{"Sealed messages", "Camera", "Photos", "File", "Sight", "Audio",
                                                             "Video", "Location"}));
    // Eight entries fill two rows of four; the five default entries also need two, hence the same
    // 200 points in the next test.
    EXPECT_EQ(panel->mAttachmentBoardView()->frame().size.height, 200);
    ASSERT_TRUE(UITestDriver::tap(*panel->mAttachmentButton()));
    auto* video = UITestDriver::findViewWithAccessibilityLabel("Video");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*video));
    // Video's place in the list above, counted from 0.
    EXPECT_EQ(owner->attachmentItems, (std::vector<unsigned long>{6}));
    ASSERT_TRUE(UITestDriver::tap(*panel->mAttachmentBoardView()->subviews()[0]));  // the sealed switch
    EXPECT_TRUE(panel->mIsSignMode());
    EXPECT_EQ(gridTitles(*panel), (std::vector<std::string>{"Exit sealed messages"}));
    EXPECT_EQ(field().placeholder(), "Please enter message to be sealed send");
    EXPECT_TRUE(panel->mAttachmentBoardView()->isHidden());
    EXPECT_EQ(owner->attachmentItems.size(), 1u);  // the switch is the panel's own
}

TEST_F(ChatInputPanel, AttachmentButtonOpensAndClosesTheGrid)
{
    makePanel();  // Camera, Photos, File, Sight, Location: two rows
    ASSERT_TRUE(UITestDriver::tap(*panel->mAttachmentButton()));
    ASSERT_TRUE(UITestDriver::tap(*panel->mAttachmentButton()));
    // The bar's 48 plus the grid's 200, then the bar alone.
    EXPECT_EQ(owner->heights, (Heights{{248, 0.25}, {48, 0.25}}));
    EXPECT_EQ(panel->showHeight(), 48);
}

TEST_F(ChatInputPanel, KeyboardAndEmoticonBoardHeights)
{
    makePanel();
    ASSERT_TRUE(UITestDriver::tap(*field().internalTextView()));  // the keyboard (216) comes up
    ASSERT_TRUE(UITestDriver::tap(*panel->mExpressionButton()));  // and gives way to the board
    // Keyboard and board are both 216 high, so with the bar each report says 264 and the panel
    // stays put during the change.
    EXPECT_EQ(owner->heights, (Heights{{264, 0.25}, {264, 0.25}, {264, 0.25}}));
    EXPECT_FALSE(board->view()->isHidden());
    // Right below the bar, at 48 within the panel.
    EXPECT_EQ(board->view()->frame().origin.y, 264 - 216);
    // The overlay closes the board.
    ASSERT_TRUE(panel->mCancelView() && !panel->mCancelView()->isHidden());
    // The panel's top edge is at 667 - 264 = 403, so this point lies well above it, on the
    // overlay.
    ASSERT_TRUE(UITestDriver::tapAtPoint(*window, {100, 100}));
    EXPECT_EQ(owner->heights.back(), (std::pair<double, double>{48, 0.25}));
    EXPECT_TRUE(panel->mCancelView()->isHidden());
    EXPECT_TRUE(board->view()->isHidden());
}

TEST_F(ChatInputPanel, NotchedScreenKeyboardLeavesTheHomeIndicatorInset)
{
    // Comes before makePanel, because it replaces the view the panel is added to.
    setScreen({375, 812});
    makePanel();
    ASSERT_TRUE(UITestDriver::tap(*field().internalTextView()));
    // The keyboard's 291 points include the inset of 30, which is taken off: 48 + 291 - 30 = 309.
    EXPECT_EQ(owner->heights, (Heights{{48 + 291 - 30, 0.25}}));
    panel->resignFirstResponder();
    EXPECT_EQ(owner->heights.back(), (std::pair<double, double>{48, 0.25}));
}

TEST_F(ChatInputPanel, TextGrowsTheBarAndVoiceModeBringsItBack)
{
    makePanel();
    ASSERT_TRUE(UITestDriver::tap(*field().internalTextView()));
    // Drops the keyboard's own report, so that the last entry checked below comes from the growing
    // text.
    owner->heights.clear();
    const double panelTop = panel->frame().origin.y;
    ASSERT_TRUE(UITestDriver::typeText("one"));
    field().internalTextView()->insertText("\ntwo");  // pasted: only the return key alone sends
    // Measured, not fixed, since a line's height depends on the font; the checks that follow are
    // relative to it.
    const double grown = panel->toolBar()->frame().size.height - 48;
    ASSERT_GT(grown, 10);
    // Growth is reported with duration 0, unlike the 0.25 of boards and keyboard.
    EXPECT_EQ(owner->heights.back().second, 0);
    EXPECT_EQ(panel->frame().origin.y, panelTop - grown);
    // Bar, keyboard and the added line count together: 264 plus the growth.
    EXPECT_EQ(panel->showHeight(), 48 + 216 + grown);

    ASSERT_TRUE(UITestDriver::tap(*panel->mTextSoundButton()));  // voice: one line again, no keyboard
    EXPECT_EQ(panel->toolBar()->frame().size.height, 48);
    EXPECT_FALSE(field().isFirstResponder());
    EXPECT_EQ(owner->heights.back(), (std::pair<double, double>{48, 0.25}));
    ASSERT_TRUE(UITestDriver::tap(*panel->mTextSoundButton()));  // text again: the lines come back
    // The text was kept during voice mode, so the bar returns to its two-line height without new
    // typing.
    EXPECT_EQ(panel->toolBar()->frame().size.height, 48 + grown);
    EXPECT_TRUE(field().isFirstResponder());

    // Four deletions take away "two" and the line break before it, which leaves one line.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(UITestDriver::deleteBackward());
    EXPECT_TRUE(owner->sentTexts.empty());
    EXPECT_EQ(panel->toolBar()->frame().size.height, 48);
    EXPECT_EQ(realText(), "one");
}

}  // namespace
