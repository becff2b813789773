// The layout of an article message: the card's height and where the single article's parts sit.
#include <gtest/gtest.h>

#include "ZULPro/view/PublicAccount/ArticleCellFrame.h"
#include "oskit/ui/UIScreen.h"

namespace {

using oskit::ui::UIFont;

// Checks the layout as plain numbers, without building any view. Expected heights of text are
// measured with the same functions as the layout, so the tests do not depend on the sizes of a
// certain font.
class ArticleCellFrameTest : public testing::Test {
protected:
    // Widths follow from the screen, so it is fixed here: 375 less 40 gives the title width of 335
    // expected below.
    void SetUp() override { oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2); }

    static ArticleCellFrame layout(std::int64_t blockType, std::vector<Article> articles)
    {
        PublicModel message;
        // The block is optional and must have a value before the type and the articles are put in.
        message.ext = ArticleList{};
        message.ext->block_type = blockType;
        message.ext->article_list = std::move(articles);
        ArticleCellFrame frame;
        frame.setPublicmodel(std::move(message));
        return frame;
    }

    static Article article(std::string title, std::string intro, std::string content = {}, std::string link = {})
    {
        Article values;
        values.article_title = std::move(title);
        values.article_intro = std::move(intro);
        values.article_content = std::move(content);
        values.original_link = std::move(link);
        return values;
    }

    static double titleHeight(const std::string& title)
    {
        // Bold 18 has to match the title font of the layout, otherwise each offset built on this
        // height is wrong.
        return ArticleCellFrame::sizeForEmojiText_withFont(title, UIFont::boldSystemFontOfSize(18)).height;
    }
};

TEST_F(ArticleCellFrameTest, ACoverListIsSixtyAPerArticleAndSetsNoFrames)
{
    // The height is 160 plus 60 for each article, so three give 340 and two give 280. An empty
    // list stays at 160, also for block type 1, as there is no single article to lay out.
    for (const auto& [type, count, height] : {std::tuple{0, 3, 340.0}, {0, 0, 160.0}, {1, 0, 160.0}, {2, 2, 280.0}}) {
        const auto frame = layout(type, std::vector<Article>(static_cast<std::size_t>(count), article("t", "i")));
        EXPECT_EQ(frame.cellHeight(), height) << type << "/" << count;
        EXPECT_EQ(frame.titleFrame().size.height, 0);
        EXPECT_EQ(frame.descFrame().size.height, 0);
    }
}

TEST_F(ArticleCellFrameTest, OneCoverArticleStacksTitleDatePictureAndIntro)
{
    const double title = titleHeight("Weekly news");
    const double intro = ArticleCellFrame::sizeForEmojiText_withFont("Short", UIFont::boldSystemFontOfSize(15)).height;
    ASSERT_GT(title, 0);
    ASSERT_GT(intro, 0);
    const auto frame = layout(0, {article("Weekly news", "Short")});
    // The parts add up from the top: the title starts at 23, the date 10 below its end at title +
    // 33, and the picture at title + 63. That is 180 high and ends at title + 243, so the intro
    // starts 10 lower at title + 253. Below the intro 110 remain, which makes 363.
    EXPECT_DOUBLE_EQ(frame.cellHeight(), title + intro + 363);
    EXPECT_DOUBLE_EQ(frame.titleFrame().origin.y, 23);
    EXPECT_DOUBLE_EQ(frame.dateFrame().origin.y, title + 33);
    EXPECT_DOUBLE_EQ(frame.imageFrame().origin.y, title + 63);
    EXPECT_DOUBLE_EQ(frame.imageFrame().size.height, 180);
    EXPECT_DOUBLE_EQ(frame.descFrame().origin.y, title + 253);
    EXPECT_DOUBLE_EQ(frame.titleFrame().size.width, 335);
}

TEST_F(ArticleCellFrameTest, AnHtmlArticleGrowsWithItsBodyAndItsOriginalLink)
{
    const std::string body = "<p>First paragraph</p><p>Second <a href=\"http://x/\">link</a></p>";
    const auto plain = layout(1, {article("T", "", body)});
    const auto linked = layout(1, {article("T", "", body, "http://source/")});
    // The link adds the 60 of the lead-on row and leaves the rest of the height as it was.
    EXPECT_DOUBLE_EQ(linked.cellHeight() - plain.cellHeight(), 60);
    EXPECT_DOUBLE_EQ(plain.descFrame().origin.y, titleHeight("T") + 79);
    const double oneLine = ArticleCellFrame::sizeForHtmlText_withFont("<p>x</p>", UIFont::boldSystemFontOfSize(15)).height;
    // Compared with one measured line, so the test only needs the paragraphs to be stacked and not
    // an exact height.
    EXPECT_GT(plain.descFrame().size.height, oneLine) << "two paragraphs take two lines";
    // An HTML article has no cover, so the picture's frame stays empty.
    EXPECT_EQ(plain.imageFrame().size.height, 0);
}

TEST_F(ArticleCellFrameTest, ATitleIsMeasuredAtMostThreeLines)
{
    std::string longTitle;
    // 720 characters, far more than three lines can hold at this width, so the limit has to take
    // effect.
    for (int n = 0; n < 40; ++n) longTitle += "A very long title ";
    const double three = titleHeight(longTitle);
    const double one = titleHeight("A");
    // The bounds leave half a line either way, because line spacing can make three lines differ
    // from three times one.
    EXPECT_GT(three, 2.5 * one);
    EXPECT_LT(three, 3.5 * one);
}

}  // namespace
