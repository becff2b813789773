/*
 * Drives a real ElasticTextView and checks what an owner of the input field can see: its height,
 * its text, its caret and the calls its delegate gets. Typing goes through the inner text view, as
 * from a keyboard, so the delegate can refuse an edit before the outer view resizes; setText and
 * the insert methods act on the outer view. The recording delegate keeps what it was told, and the
 * tests compare that log with the view's state afterwards. Time is virtual, so delayed work runs
 * when a test moves the clock or drains the main queue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestResources.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIKeyboard.h"

namespace {

using oskit::ui::NSRange;

class RecordingDelegate : public ElasticTextViewDelegate {
public:
    std::vector<float> willHeights;
    std::vector<float> didHeights;
    std::vector<std::string> asked;
    // Three answers are possible. Empty leaves a return key to be handled as an ordinary edit,
    // true swallows it, and false lets the newline in without a further question.
    std::optional<bool> returnAnswer;
    int changes = 0;
    int selectionChanges = 0;

    bool elasticTextView_shouldChangeTextInRange_replacementText(ElasticTextView&, NSRange, const std::string& text) override
    {
        // Logged before the decision, so refused edits appear in the list too.
        asked.push_back(text);
        return text != "x";  // refuses one letter, to see that refusals hold
    }
    void elasticTextViewDidChange(ElasticTextView&) override { ++changes; }
    void elasticTextView_willChangeHeight(ElasticTextView&, float height) override { willHeights.push_back(height); }
    void elasticTextView_didChangeHeight(ElasticTextView&, float height) override { didHeights.push_back(height); }
    void elasticTextViewDidChangeSelection(ElasticTextView&) override { ++selectionChanges; }
    std::optional<bool> elasticTextViewShouldReturn(ElasticTextView&) override { return returnAnswer; }
};

class GrowingTextView : public ::testing::Test {
protected:
    void SetUp() override
    {
        useInputBundle();
        view = ElasticTextView::initWithFrame({{0, 6}, {300, 50}});
        view->setFont(oskit::ui::UIFont::systemFontOfSize(16));
        view->setMaxNumberOfLines(5);
        // Attached last, so height changes caused by the font and the line limit do not reach the
        // recorder; the first test relies on willHeights starting empty.
        view->setDelegate(delegate);
    }
    void TearDown() override
    {
        // Queued tasks run here while the view and the delegate still exist, since the fixture's
        // members are destroyed only after TearDown. The keyboard state is static and would
        // otherwise carry over into the next test.
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIKeyboard::reset();
    }

    void type(const std::string& text) { view->internalTextView()->insertText(text); }
    double height() const { return view->frame().size.height; }

    // Declared before the view, so it is built earlier and destroyed later: the view lives wholly
    // in virtual time.
    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ElasticTextView> view;
};

TEST_F(GrowingTextView, GrowsBetweenItsLineLimitsAndScrollsBeyond)
{
    const int oneLine = view->minHeight();
    EXPECT_NEAR(view->maxHeight() - oneLine, 4 * view->font().lineHeight(), 2);  // five lines
    EXPECT_EQ(height(), oneLine);  // measuring the limits shrank the empty field, unannounced
    EXPECT_TRUE(delegate->willHeights.empty());
    EXPECT_TRUE(view->internalTextView()->displayPlaceHolder);

    type("a");
    EXPECT_FALSE(view->internalTextView()->displayPlaceHolder);
    EXPECT_EQ(height(), oneLine);
    type("\nb");
    EXPECT_GT(height(), oneLine);
    // A single entry shows that typing "a", which fits the first line, announced nothing, and that
    // the second line was announced once.
    ASSERT_EQ(delegate->didHeights.size(), 1u);
    EXPECT_EQ(delegate->willHeights, delegate->didHeights);
    EXPECT_EQ(delegate->didHeights.back(), height());

    // Two lines exist already, so the third pass reaches the limit of five and the other five
    // passes go beyond it. The indicator still flashes once: it marks the crossing, not each edit
    // past it.
    for (int line = 0; line < 8; ++line) type("\nline");
    EXPECT_EQ(height(), view->maxHeight());
    EXPECT_TRUE(view->internalTextView()->isScrollEnabled());
    EXPECT_EQ(view->internalTextView()->scrollIndicatorFlashes(), 1);
    type("\nmore");
    EXPECT_EQ(view->internalTextView()->scrollIndicatorFlashes(), 1);
    oskit::MainQueue::advanceBy(100);  // the caret is kept in sight
    EXPECT_GT(view->internalTextView()->contentOffset().y, 0);

    view->setText("");
    EXPECT_EQ(height(), oneLine);
    EXPECT_FALSE(view->internalTextView()->isScrollEnabled());
    EXPECT_TRUE(view->internalTextView()->displayPlaceHolder);
    EXPECT_EQ(view->selectedRange(), (NSRange{0, 0}));
}

TEST_F(GrowingTextView, ReturnKeyAndRefusedEdits)
{
    type("x");
    EXPECT_EQ(view->text(), "");  // the owner refused it
    delegate->returnAnswer = true;
    type("\n");
    EXPECT_EQ(view->text(), "");
    delegate->returnAnswer = false;
    type("\n");
    EXPECT_EQ(view->text(), "\n");
    // With no answer the newline becomes an edit and is put to the delegate, which is why "\n"
    // appears once in the log although it was typed three times.
    delegate->returnAnswer.reset();
    type("\n");
    EXPECT_EQ(view->text(), "\n\n");
    // A return key the owner answers for is not asked about again as an edit.
    EXPECT_EQ(delegate->asked, (std::vector<std::string>{"x", "\n"}));
}

TEST_F(GrowingTextView, EmoticonsArePicturesInsideAndWireCodesOutside)
{
    view->setText("a/:wxb/:jiong");
    const auto content = view->internalTextView()->content();
    // Each picture takes one position: "a", picture, "b", picture. Caret positions below count in
    // these units, not in characters of the wire codes.
    EXPECT_EQ(content.length(), 4u);
    EXPECT_EQ(view->text(), "a/:wxb/:jiong");
    EXPECT_EQ(NSAttributedStringEmojiExtension::getPlainString(content), "a[微笑]b[囧]");

    view->setSelectedRange({1, 0});
    view->insertEmoijText("[大笑]");
    EXPECT_EQ(view->selectedRange(), (NSRange{2, 0}));
    EXPECT_EQ(view->text(), "a/:dx/:wxb/:jiong");
    view->insertEmoijText("/:ok");  // a wire code is taken as well
    EXPECT_EQ(view->text(), "a/:dx/:ok/:wxb/:jiong");
    // Typing after a picture keeps the pictures.
    type("!");
    EXPECT_EQ(view->text(), "a/:dx/:ok!/:wxb/:jiong");
    // The first deletion takes the "!", the second the whole "/:ok" picture, because it is a
    // single character inside the view.
    view->internalTextView()->deleteBackward();
    view->internalTextView()->deleteBackward();
    EXPECT_EQ(view->text(), "a/:dx/:wxb/:jiong");
    // Names the table does not know stay text; typed names go out as codes.
    view->setText("[未知]");
    EXPECT_EQ(view->internalTextView()->content().length(), 4u);
    view->setSelectedRange({4, 0});
    type("[微笑]");
    EXPECT_EQ(view->text(), "[未知]/:wx");
}

TEST_F(GrowingTextView, QuoteLineAddsItsHeight)
{
    const int oneLine = view->minHeight();
    view->setTipString("Bob: the plan");
    EXPECT_EQ(height(), oneLine + 30);
    EXPECT_EQ(view->tipTextLayer()->text(), "❝ Bob: the plan");
    EXPECT_FALSE(view->tipTextLayer()->isHidden());
    EXPECT_EQ(view->internalTextView()->frame().origin.y, 30);
    view->setTipString("");
    EXPECT_EQ(height(), oneLine);
    EXPECT_TRUE(view->tipTextLayer()->isHidden());
    // One announcement per change of the quote: 30 more when it appears, and back to one line when
    // it is emptied.
    EXPECT_EQ(delegate->willHeights, (std::vector<float>{float(oneLine + 30), float(oneLine)}));
}

TEST_F(GrowingTextView, HeightsSetDirectlyStay)
{
    view->setMaxHeight(100);
    // Zero lines means the limit is no longer derived from a line count, so the 100 set just
    // before must survive, even though SetUp had asked for five lines.
    view->setMaxNumberOfLines(0);
    EXPECT_EQ(view->maxHeight(), 100);
    EXPECT_EQ(view->maxNumberOfLines(), 0);
    view->setMinHeight(40);
    view->setMinNumberOfLines(0);
    EXPECT_EQ(view->minHeight(), 40);
}

}  // namespace
