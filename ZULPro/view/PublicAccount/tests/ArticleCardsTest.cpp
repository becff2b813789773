// The single-article card's rows and what its taps and the HTML body's links call.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/PublicAccount/PublicSingleViewCell.h"
#include "ZULPro/view/PublicAccount/PublicViewSignalDetailCell.h"
#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/web/WKWebView.h"
#include "testing/LocalHttpServer.h"

namespace {

// Builds cards around a single article and writes each handler call into one list, so a test can
// check what was called, with which values and in what order.
class ArticleCardsTest : public SignedInScreenFixture {
protected:
    // Only the block type, the link, the body and the cover vary between tests; ids and texts are
    // fixed, so the expected entries such as "article 7 3 a1" can be written out.
    static std::shared_ptr<ArticleCellFrame> frameOf(
        std::int64_t blockType, std::string link,
        std::string content = "<p>Body with <a href=\"http://inside/\">a link</a></p>", std::string cover = "")
    {
        Article article;
        article.article_id = "7";
        article.article_title = "Title";
        article.article_intro = "Intro";
        article.article_content = std::move(content);
        article.original_link = std::move(link);
        article.article_cover = std::move(cover);
        PublicModel message;
        message.msgTime = "1704067200000000";
        // The block is optional and has to be given a value before its fields are set.
        message.ext = ArticleList{};
        message.ext->block_type = blockType;
        message.ext->block_id = "3";
        message.ext->account_id = "a1";
        message.ext->article_list = {article};
        auto frame = std::make_shared<ArticleCellFrame>();
        // The message goes in complete, as the frame works out its layout from it at this point.
        frame->setPublicmodel(std::move(message));
        return frame;
    }

    // The script's result as JSON text, once the engine has answered.
    static std::string evaluate(oskit::web::WKWebView& view, const std::string& script)
    {
        std::optional<std::string> result;
        bool done = false;
        view.evaluateJavaScript(script, [&](std::optional<std::string> json, std::optional<std::string>) {
            result = json;
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; })) << script;
        return result.value_or("<none>");
    }

    std::shared_ptr<PublicSingleViewCell> cardOf(std::shared_ptr<ArticleCellFrame> frame)
    {
        // Both handlers are in place before the frame is set, so the rows made for that frame can
        // already reach them.
        auto card = std::make_shared<PublicSingleViewCell>();
        card->setMyBlock([this](const std::string& article, const std::string& block, const std::string& account,
                                const std::string&, const std::string&, const std::string&) {
            // Only the three ids are written down; the other three arguments are left out of the
            // comparison.
            opened.push_back("article " + article + " " + block + " " + account);
        });
        // Links from the lead-on row and from inside the body both arrive here, so they show up in
        // the same form.
        card->setDetailBlock([this](const std::string& address) { opened.push_back("link " + address); });
        card->setCellFrame(std::move(frame));
        return card;
    }

    std::vector<std::string> opened;
};

TEST_F(ArticleCardsTest, RowsAndTapsFollowTheBlockType)
{
    // The article row takes what the card leaves it: all of it, or all but the lead-on row's 60.
    struct Case {
        const char* name;
        std::int64_t type;
        const char* link;
        long rows;
        const char* leadOn;
        // How much lower the article row is than the card's whole height: 40 with one row, and 40
        // plus the 60 of the lead-on row, so 100, with two.
        double articleRowShort;
        std::vector<std::string> taps;
    } cases[] = {
        {"HTML without link", 1, "", 1, "", 40, {}},
        {"HTML with link", 1, "http://source/", 2, "详情", 100, {"link http://source/", "link http://source/"}},
        {"cover article", 0, "http://ignored/", 2, "阅读全文", 100, {"article 7 3 a1", "article 7 3 a1"}},
    };
    for (const auto& c : cases) {
        // Starts each case from an empty list, as the entries of the case before would otherwise
        // be compared too.
        opened.clear();
        auto card = cardOf(frameOf(c.type, c.link));
        auto& table = *card->tableView();
        ASSERT_EQ(table.numberOfRowsInSection(0), c.rows) << c.name;
        EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, card->cellFrame()->cellHeight() - c.articleRowShort)
            << c.name;
        if (c.rows == 2) {
            EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->textLabel()->text(), c.leadOn) << c.name;
            EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 60) << c.name;
        }
        // Each row is tapped once, so two equal entries mean that both rows lead to the same
        // place.
        for (long row = 0; row < c.rows; ++row) card->tableView_didSelectRowAtIndexPath(table, {0, row});
        EXPECT_EQ(opened, c.taps) << c.name;
        EXPECT_EQ(card->backView()->frame().size.height, card->cellFrame()->cellHeight() - 40) << c.name;
    }
}

TEST_F(ArticleCardsTest, ALinkInTheBodyGoesToTheLinkHandlerAndTheBodyStays)
{
    // Atomic because the server's handler counts up while the test reads it.
    std::atomic<int> fetched{0};
    testkit::LocalHttpServer linked;
    // A real page stands behind the link, so that a load that was wrongly let through would
    // succeed and be counted.
    linked.routes().Get("/more", [&](const httplib::Request&, httplib::Response& response) {
        ++fetched;
        response.set_content("<p id='more'>more</p>", "text/html");
    });
    linked.start();
    const std::string address = linked.baseUrl() + "/more";
    auto card = cardOf(frameOf(1, "", "<p id='body'>Body with <a href='" + address + "'>a link</a></p>"));
    // The row is made by the card's own table, so its body gets the link handler through the same
    // path as on screen.
    auto row = std::dynamic_pointer_cast<PublicViewSignalDetailCell>(card->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    auto& body = *row->htmlLabel();
    ASSERT_NE(body.webView(), nullptr);
    auto& page = *body.webView();
    // The body is shown under about:blank. The scripts below have to wait until it has loaded, or
    // they would look at a page without the link.
    ASSERT_TRUE(pumpUntil([&] { return page.URL() == "about:blank" && !page.isLoading(); })) << page.URL();
    // Makes sure the link is there before it is clicked; the double negation turns the element
    // into a plain true.
    EXPECT_EQ(evaluate(page, "!!document.querySelector('a')"), "true");
    EXPECT_NE(body.html().find("<meta name=\"format-detection\" content=\"telephone=no\">"), std::string::npos);

    // The closing true gives the script a simple result, whatever the click itself returns.
    evaluate(page, "document.querySelector('a').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
    // The handler must be called exactly once, with the address unchanged.
    EXPECT_EQ(opened, std::vector<std::string>{"link " + address});
    // A round trip through the page: a load it was let go on would have begun by now.
    EXPECT_EQ(evaluate(page, "document.getElementById('body').textContent"), "\"Body with a link\"");
    EXPECT_EQ(evaluate(page, "location.href"), "\"about:blank\"");
    EXPECT_EQ(page.URL(), "about:blank") << "no load of the link's page began";
    EXPECT_FALSE(page.isLoading());
    EXPECT_EQ(fetched, 0) << "the link's page is not fetched";
    // Asked directly, the body refuses the link's address but must allow about:blank, since its
    // own content is loaded under that address.
    EXPECT_FALSE(body.decidePolicyForAddress(address));
    EXPECT_TRUE(body.decidePolicyForAddress("about:blank"));
    EXPECT_EQ(body.superview(), row->contentView().get()) << "the body stays shown";
    EXPECT_FALSE(page.isScrollEnabled()) << "a drag over the body is the list's";
    EXPECT_EQ(row->detailImageView()->superview(), nullptr);

    // Without a handler the page may follow its link itself.
    ArticleHtmlView alone;
    // The refusal depends on the handler: with none set, the same address is let through.
    EXPECT_TRUE(alone.decidePolicyForAddress(address));
    linked.stop();
}

TEST_F(ArticleCardsTest, ADetailRowReusedForACoverArticleShowsPictureAndIntroAgain)
{
    // One row object is used for both articles, as a table does when it reuses cells, so leftovers
    // of the first layout would show here.
    PublicViewSignalDetailCell row;
    // The frame goes in before the article, and the article is taken from that frame's own
    // message, so that both describe the same block.
    row.setCellFrame(frameOf(1, ""));
    row.setArticle(row.cellFrame()->publicmodel().ext->article_list[0]);
    ASSERT_NE(row.htmlLabel()->superview(), nullptr);
    row.setCellFrame(frameOf(0, ""));
    row.setArticle(row.cellFrame()->publicmodel().ext->article_list[0]);
    // The body has to leave the row, and the picture, which the HTML layout takes out, has to come
    // back.
    EXPECT_EQ(row.htmlLabel()->superview(), nullptr);
    EXPECT_EQ(row.detailImageView()->superview(), row.contentView().get());
    EXPECT_EQ(row.descLabel()->text(), "Intro");
    EXPECT_TRUE(screen_pixels::sameColour(row.titleLabel()->textColor(), oskit::ui::UIColor::blackColor()));
    // Ten characters are the length of a full date without a time of day.
    EXPECT_EQ(row.dateLabel()->text().size(), 10u) << "yyyy-MM-dd";
}

// The cover shows a grey spinner while it loads, until the load of the cover the row shows now
// is over, with a picture or without one.
TEST_F(ArticleCardsTest, ACoverShowsAGreySpinnerUntilItsPictureHasLoaded)
{
    using oskit::ui::UIImageDownloadCache;
    std::vector<std::string> asked;
    std::vector<std::function<void(std::optional<UIImageDownloadCache::Bytes>)>> replies;
    // Replaces the shared cache's fetcher, so nothing goes over the network. The replies are kept
    // and not given, which lets the test choose when each cover arrives.
    UIImageDownloadCache::shared().setFetcher(
        [&](const std::string& url, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
            asked.push_back(url);
            replies.push_back(std::move(done));
        });
    PublicViewSignalDetailCell row;
    auto first = frameOf(0, "", "", "http://covers/one.png");
    row.setCellFrame(first);
    row.setArticle(first->publicmodel().ext->article_list[0]);
    const auto& spinner = row.coverIndicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), oskit::ui::UIActivityIndicatorViewStyle::gray);
    EXPECT_EQ(spinner->superview(), row.detailImageView().get());
    EXPECT_TRUE(spinner->isAnimating());
    const auto cover = row.detailImageView()->bounds();
    // Centred within the picture's own bounds, not within the row.
    EXPECT_EQ(spinner->center().x, cover.size.width / 2);
    EXPECT_EQ(spinner->center().y, cover.size.height / 2);

    // The row is reused for another cover before the first has come.
    auto second = frameOf(0, "", "", "http://covers/two.png");
    row.setCellFrame(second);
    row.setArticle(second->publicmodel().ext->article_list[0]);
    // Both loads must be under way before the first is answered, which sets up the late reply
    // below.
    ASSERT_EQ(asked.size(), 2u);
    // The first cover arrives when the row already shows another article. It must neither stop the
    // spinner nor be taken as the row's picture.
    replies[0](UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::redColor(), {2, 2})));
    oskit::MainQueue::runUntilIdle();
    EXPECT_TRUE(spinner->isAnimating()) << "the row waits for the second cover";
    replies[1](UIImagePNGRepresentation(*oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::blueColor(), {2, 2})));
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    ASSERT_NE(row.detailImageView()->image(), nullptr);
    // The two covers differ in colour, so one pixel shows which of them the row took: blue is the
    // second.
    EXPECT_EQ(row.detailImageView()->image()->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);

    // A cover that cannot be had stops the spinner too.
    auto missing = frameOf(0, "", "", "http://covers/gone.png");
    row.setCellFrame(missing);
    row.setArticle(missing->publicmodel().ext->article_list[0]);
    EXPECT_TRUE(spinner->isAnimating());
    // An empty reply stands for a cover that could not be loaded; the spinner must not go on
    // turning for it.
    replies[2](std::nullopt);
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(spinner->isAnimating());
    // The shared cache lives on after this test, while the fetcher refers to its local lists, so
    // it has to be taken out before they are gone.
    UIImageDownloadCache::shared().setFetcher(nullptr);
}

}  // namespace
