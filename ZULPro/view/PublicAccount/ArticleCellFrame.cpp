/*
 * Turns a message into card measurements: setPublicmodel() picks one of three layouts by article
 * count and block type, measures the texts with the two static helpers, and stacks the frames
 * downward from the title.
 */
#include "ZULPro/view/PublicAccount/ArticleCellFrame.h"

#include <limits>
#include <memory>

#include "ZULPro/view/PublicAccount/ArticleHtmlText.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITextView.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIFont;

namespace {

// A box 20 narrower than the screen, less 10 on each side: 360 on a width of 400.
double cardTextWidth() { return oskit::ui::UIScreen::mainScreen().bounds().size.width - 40; }

}  // namespace

void ArticleCellFrame::setPublicmodel(PublicModel model)
{
    // Stored first, because the block and article references below point into the kept message.
    publicmodel_ = std::move(model);
    static const ArticleList kNoBlock;
    const ArticleList& block = publicmodel_.ext ? *publicmodel_.ext : kNoBlock;
    const auto count = static_cast<double>(block.article_list.size());
    // A block of several articles, or one without any (also of type 1: there is nothing to lay
    // out alone), is a cover list.
    if (block.article_list.size() != 1 && (block.block_type != 1 || block.article_list.empty())) {
        // Three articles give 340, none gives 160. The frames are left untouched and have no
        // meaning for a cover list.
        cellHeight_ = 60 * count + 160;
        return;
    }
    // A type 1 block with several articles also gets here and is laid out from its first one.
    const Article& article = block.article_list.front();
    const double width = cardTextWidth();
    const double title = sizeForEmojiText_withFont(article.article_title.value_or(""), UIFont::boldSystemFontOfSize(18)).height;
    if (block.block_type == 1) {
        const double body =
            sizeForHtmlText_withFont(article.article_content.value_or(""), UIFont::boldSystemFontOfSize(15)).height;
        // The body starts at title + 79, so 60 remain beyond its end, and 60 more with an original
        // link. A title of 20 and a body of 100 give 259, or 319 with the link.
        cellHeight_ = title + body + 139 + (article.original_link.value_or("").empty() ? 0 : 60);
        titleFrame_ = {{10, 39}, {width, title}};
        dateFrame_ = {{10, title + 49}, {width, 20}};
        descFrame_ = {{10, title + 79}, {width, body}};
        return;
    }
    const double intro = sizeForEmojiText_withFont(article.article_intro.value_or(""), UIFont::boldSystemFontOfSize(15)).height;
    // With a title of 40 and an intro of 30, the date sits at 73, the cover from 103 to 283, the
    // intro at 293, and the height is 433.
    cellHeight_ = title + intro + 363;
    titleFrame_ = {{10, 23}, {width, title}};
    dateFrame_ = {{10, title + 33}, {width, 20}};
    imageFrame_ = {{10, title + 63}, {width, 180}};
    descFrame_ = {{10, title + 253}, {width, intro}};
}

CGSize ArticleCellFrame::sizeForEmojiText_withFont(const std::string& text, const UIFont& font)
{
    static const auto label = [] {
        auto measuring = std::make_shared<oskit::ui::UILabel>();
        measuring->setNumberOfLines(3);
        measuring->setFont(UIFont::systemFontOfSize(14));
        measuring->setLineBreakMode(oskit::ui::NSLineBreakMode::byTruncatingTail);
        return measuring;
    }();
    // sizeToFit() shrank the shared label for the previous text, so its width is reset before each
    // measurement.
    label->setFrame({{0, 0}, {cardTextWidth(), 0}});
    label->setFont(font);
    label->setText(text);
    label->sizeToFit();
    return label->frame().size;
}

CGSize ArticleCellFrame::sizeForHtmlText_withFont(const std::string& html, const UIFont& font)
{
    static const auto textView = [] {
        auto measuring = std::make_shared<oskit::ui::UITextView>();
        measuring->setFont(UIFont::systemFontOfSize(14));
        return measuring;
    }();
    textView->setFrame({{0, 0}, {cardTextWidth(), 0}});
    textView->setFont(font);
    textView->setText(ArticleHtmlText::fromHtml(html).text);
    // The huge height leaves the text unbounded, so the whole body counts; a fit of 100 is
    // returned as 120.
    const CGSize fits = textView->sizeThatFits({cardTextWidth(), std::numeric_limits<float>::max()});
    return {fits.width, fits.height * 1.2};
}
