/*
 * Draws one article at the positions held in an ArticleCellFrame. setArticle fills the title and
 * date, then picks by block type between the HTML view and the cover with its intro. Since rows
 * are reused, each of the two paths removes the other's views, adds its own and sets the title
 * colour again.
 */
#include "ZULPro/view/PublicAccount/PublicViewSignalDetailCell.h"

#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/PublicPictureAddress.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

namespace {

UIColor articleGrey() { return UIColor::colorWithDisplayP3Red_green_blue_alpha(0.6, 0.6, 0.6, 1); }
// The channels are fractions of 1 in Display P3: 1/3, 0.6 and 233/255 correspond to 85, 153 and
// 233 out of 255.
UIColor articleBlue() { return UIColor::colorWithDisplayP3Red_green_blue_alpha(1.0 / 3, 0.6, 233 / 255.0, 1); }

}  // namespace

PublicViewSignalDetailCell::PublicViewSignalDetailCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::value1, std::move(reuseIdentifier)),
      titleLabel_(std::make_shared<UILabel>()),
      dateLabel_(std::make_shared<UILabel>()),
      detailImageView_(std::make_shared<UIImageView>()),
      descLabel_(std::make_shared<UILabel>()),
      htmlLabel_(std::make_shared<ArticleHtmlView>()),
      coverIndicator_(std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::gray))
{
    setSelectionStyle(UITableViewCellSelectionStyle::none);
    titleLabel_->setNumberOfLines(3);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(18));
    titleLabel_->setExpectsTruncation(true);
    dateLabel_->setTextColor(UIColor::colorWithRed_green_blue_alpha(0.6, 0.6, 0.6, 1));
    dateLabel_->setFont(UIFont::systemFontOfSize(15));
    descLabel_->setTextColor(articleGrey());
    descLabel_->setNumberOfLines(3);
    descLabel_->setFont(UIFont::boldSystemFontOfSize(15));
    descLabel_->setExpectsTruncation(true);
    // The HTML view is left out here and joins only in showHtmlBody. The spinner is a child of the
    // cover, so it leaves and returns with it.
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(dateLabel_);
    contentView()->addSubview(descLabel_);
    contentView()->addSubview(detailImageView_);
    detailImageView_->addSubview(coverIndicator_);
}

// The cell keeps no copy; the handler belongs to the HTML view, so only links in an HTML body
// reach it.
void PublicViewSignalDetailCell::setMyBlock(LinkBlock block) { htmlLabel_->setAddressHandler(std::move(block)); }

void PublicViewSignalDetailCell::setArticle(std::optional<Article> article)
{
    article_ = std::move(article);
    // The article is stored even when there is no layout record, but the views then keep what they
    // showed before.
    if (!article_ || !cellFrame_) return;
    titleLabel_->setText(article_->article_title.value_or(""));
    titleLabel_->setFrame(cellFrame_->titleFrame());
    const auto micros = oskit::NumberText::longLongValue(cellFrame_->publicmodel().msgTime.value_or(""));
    // The message time is in microseconds and the formatter takes milliseconds: 1500000 becomes
    // 1500.
    dateLabel_->setText(ZODUtility::getDateTimeStringFromMilliSeconds_formart(micros / 1000, "yyyy-MM-dd"));
    dateLabel_->setFrame(cellFrame_->dateFrame());
    const auto& block = cellFrame_->publicmodel().ext;
    if (block && block->block_type == 1) {
        showHtmlBody(*article_);
    } else {
        showCoverAndIntro(*article_);
    }
}

void PublicViewSignalDetailCell::showHtmlBody(const Article& article)
{
    detailImageView_->removeFromSuperview();
    descLabel_->removeFromSuperview();
    // The meta tag placed before the body keeps the web view from turning digit sequences into
    // telephone links.
    htmlLabel_->loadHTMLString("<meta name=\"format-detection\" content=\"telephone=no\">" +
                               article.article_content.value_or(""));
    htmlLabel_->setFrame(cellFrame_->descFrame());
    contentView()->addSubview(htmlLabel_);
    titleLabel_->setTextColor(articleBlue());
}

void PublicViewSignalDetailCell::showCoverAndIntro(const Article& article)
{
    // Puts back what showHtmlBody may have removed; adding a view that is already a child does not
    // duplicate it.
    contentView()->addSubview(descLabel_);
    contentView()->addSubview(detailImageView_);
    htmlLabel_->removeFromSuperview();
    detailImageView_->setFrame(cellFrame_->imageFrame());
    // Read after setFrame, so the bounds are the new ones. The centre is in the cover's own
    // coordinates: a cover of 280 by 160 puts the spinner at (140, 80).
    const auto cover = detailImageView_->bounds();
    coverIndicator_->setCenter({cover.size.width / 2, cover.size.height / 2});
    // Started before the load, so that a completion arriving at once still stops it. The callback
    // holds the spinner weakly and does not keep it alive for a slow download.
    coverIndicator_->startAnimating();
    // The load of the cover the row shows now ends the spinner; one the row was reused away from
    // does not.
    std::weak_ptr<UIActivityIndicatorView> spinner = coverIndicator_;
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder_completed(
        PublicPictureAddress::fromLogin(article.article_cover, true), detailImageView_, nullptr,
        [spinner](const std::shared_ptr<UIImage>&) {
            if (auto shown = spinner.lock()) shown->stopAnimating();
        });
    descLabel_->setText(article.article_intro.value_or(""));
    descLabel_->setFrame(cellFrame_->descFrame());
    titleLabel_->setTextColor(UIColor::blackColor());
}
