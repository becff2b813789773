/*
 * A row whose title and cover views are made once and refilled by setArticle.
 */
#include "ZULPro/view/PublicAccount/ArticleListCell.h"

#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

ArticleListCell::ArticleListCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      IntroducelLable_(std::make_shared<UILabel>()),
      IntroduceImageView_(std::make_shared<UIImageView>())
{
    IntroducelLable_->setFont(UIFont::systemFontOfSize(16));
    IntroducelLable_->setNumberOfLines(2);
    IntroducelLable_->setExpectsTruncation(true);
    IntroduceImageView_->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    contentView()->addSubview(IntroducelLable_);
    contentView()->addSubview(IntroduceImageView_);
}

void ArticleListCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width;
    // The cover ends 10 points from the right edge and is centred in the row: (60 - 45) / 2 = 7.5.
    IntroduceImageView_->setFrame({{width - 55, 7.5}, {45, 45}});
    // At a width of 320 the title runs from 10 to 255 and the cover starts at 265. The max keeps
    // the width from going negative while the row is still narrower than 75.
    IntroducelLable_->setFrame({{10, 0}, {std::max(0.0, width - 75), kHeight}});
}

void ArticleListCell::setArticle(const Article& article)
{
    // A missing title is set as empty text, so a reused row does not keep the last one.
    IntroducelLable_->setText(article.article_title.value_or(""));
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        PublicPictureAddress::fromLogin(article.article_cover, true), IntroduceImageView_, nullptr);
}
