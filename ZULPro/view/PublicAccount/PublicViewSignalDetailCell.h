/*
 * Declares a reusable row that keeps the views for both kinds of body as members, so switching
 * kinds needs no new views. Call setCellFrame first and setArticle after it: the first only stores
 * the layout record, the second reads it to fill and place everything.
 */
#pragma once
// The article row of a single-article card: title and date, then either the cover and summary
// or, for a block of type 1, the article's HTML body.

#include <memory>
#include <optional>

#include "ZULPro/view/PublicAccount/ArticleCellFrame.h"
#include "ZULPro/view/PublicAccount/ArticleHandlers.h"
#include "ZULPro/view/PublicAccount/ArticleHtmlView.h"
#include "ZULPro/view/PublicAccount/service/Article.h"
#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class PublicViewSignalDetailCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(PublicViewSignalDetailCell, oskit::ui::UITableViewCell)

public:
    static constexpr const char* kReuseIdentifier = "publicViewSignalDetailCellID";

    explicit PublicViewSignalDetailCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ArticleCellFrame>& cellFrame() const { return cellFrame_; }
    // Redraws nothing; call setArticle again to make a new record visible.
    void setCellFrame(std::shared_ptr<ArticleCellFrame> frame) { cellFrame_ = std::move(frame); }
    const std::optional<Article>& article() const { return article_; }
    // Shows the article; the layout record is set first.
    void setArticle(std::optional<Article> article);
    // Receives the address of a link tapped in the HTML body.
    void setMyBlock(LinkBlock block);

    const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& descLabel() const { return descLabel_; }
    const std::shared_ptr<oskit::ui::UIImageView>& detailImageView() const { return detailImageView_; }
    const std::shared_ptr<ArticleHtmlView>& htmlLabel() const { return htmlLabel_; }
    // Turns on the cover while its picture loads.
    const std::shared_ptr<oskit::ui::UIActivityIndicatorView>& coverIndicator() const { return coverIndicator_; }

private:
    // Both helpers read cellFrame_ without a check and rely on setArticle having tested it.
    void showHtmlBody(const Article& article);
    void showCoverAndIntro(const Article& article);

    // Shared with whoever set it; null until then, and setArticle shows nothing while it is null.
    std::shared_ptr<ArticleCellFrame> cellFrame_;
    std::optional<Article> article_;
    std::shared_ptr<oskit::ui::UILabel> titleLabel_;
    std::shared_ptr<oskit::ui::UILabel> dateLabel_;
    std::shared_ptr<oskit::ui::UIImageView> detailImageView_;
    std::shared_ptr<oskit::ui::UILabel> descLabel_;
    // Has a parent view only while an HTML article is shown; this member keeps it alive in
    // between.
    std::shared_ptr<ArticleHtmlView> htmlLabel_;
    std::shared_ptr<oskit::ui::UIActivityIndicatorView> coverIndicator_;
};
