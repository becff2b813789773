/*
 * Fills a card's inner table from a list of articles, with the row number doubling as the index
 * into articleArray_. setArticleArray stores the list and fixes the box height; the table then
 * asks for the row count, heights and rows, where coverRow builds row 0 and the others are
 * dequeued as ArticleListCell. A tap looks its article up by the same index and passes the fields
 * on with the card's block and account ids.
 */
#include "ZULPro/view/PublicAccount/PublicViewCell.h"

#include "ZULPro/view/PublicAccount/ArticleListCell.h"
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
const char* const kCoverRowIdentifier = "ArticleListFirstCell";
const char* const kArticleRowIdentifier = "ArticleListCell";
}  // namespace

PublicViewCell::PublicViewCell(std::string reuseIdentifier) : ArticleCardCell(std::move(reuseIdentifier))
{
    // Only the plain article row is registered; coverRow creates its own cell when the table has
    // none to reuse.
    tableView()->registerClass_forCellReuseIdentifier(
        [](const std::string& identifier) { return std::make_shared<ArticleListCell>(identifier); }, kArticleRowIdentifier);
}

void PublicViewCell::setArticleArray(std::vector<Article> articles)
{
    articleArray_ = std::move(articles);
    // The cover row takes 180 and each further row 60, so n articles need 180 + 60 * (n - 1) = 60
    // * n + 120; three articles give 300. The 120 is the difference of the two row heights and has
    // to change with them.
    setBoxHeight(kArticleRowHeight * static_cast<double>(articleArray_.size()) + 120);
}

long PublicViewCell::tableView_numberOfRowsInSection(UITableView&, long) { return static_cast<long>(articleArray_.size()); }

double PublicViewCell::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.row == 0 ? kCoverRowHeight : kArticleRowHeight;
}

std::shared_ptr<UITableViewCell> PublicViewCell::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                NSIndexPath indexPath)
{
    if (indexPath.row == 0) return coverRow(tableView);
    auto row = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kArticleRowIdentifier, indexPath);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (auto* article = dynamic_cast<ArticleListCell*>(row.get()); article && index < articleArray_.size()) {
        article->setArticle(articleArray_[index]);
    }
    return row;
}

std::shared_ptr<UITableViewCell> PublicViewCell::coverRow(UITableView& tableView)
{
    auto row = tableView.dequeueReusableCellWithIdentifier(kCoverRowIdentifier);
    if (!row) {
        row = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, kCoverRowIdentifier);
        row->setSelectionStyle(UITableViewCellSelectionStyle::none);
    }
    // A reused row shows only the new cover and title.
    for (const auto& view : std::vector(row->contentView()->subviews())) view->removeFromSuperview();
    // front() below needs at least one article; an empty list gets the row with its old views
    // removed.
    if (articleArray_.empty()) return row;
    const Article& first = articleArray_.front();
    const double width = UIScreen::mainScreen().bounds().size.width - 40;
    // On a screen 320 wide the cover is 280 wide. Its 160 of height at y 10 leaves 10 above and
    // below within the 180 row.
    auto cover = std::make_shared<UIImageView>(CGRect{{10, 10}, {width, 160}});
    cover->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    cover->setUserInteractionEnabled(true);
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        PublicPictureAddress::fromLogin(first.article_cover, true), cover, nullptr);
    // Starts at 100 so that its 60 end exactly at the cover's lower edge, 160.
    auto strip = std::make_shared<UIView>(CGRect{{0, 100}, {width, 60}});
    strip->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.5));
    auto title = std::make_shared<UILabel>(CGRect{{5, 0}, {width - 10, 60}});
    title->setTextColor(UIColor::whiteColor());
    title->setBackgroundColor(UIColor::clearColor());
    title->setNumberOfLines(2);
    title->setExpectsTruncation(true);
    title->setText(first.article_title.value_or(""));
    strip->addSubview(title);
    cover->addSubview(strip);
    row->contentView()->addSubview(cover);
    return row;
}

void PublicViewCell::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A negative row turns into a huge index in the cast, so this one comparison rejects it too.
    if (!myBlock() || index >= articleArray_.size()) return;
    const Article& article = articleArray_[index];
    myBlock()(article.article_id.value_or(""), block_id(), account_id(), article.article_title.value_or(""),
              article.article_intro.value_or(""), article.article_cover.value_or(""));
}
