#pragma once
// The card of a message of several articles: the first article's cover with its title laid
// over it, then one row per further article. A tapped row calls the article handler.

#include <string>
#include <vector>

#include "ZULPro/view/PublicAccount/ArticleCardCell.h"
#include "ZULPro/view/PublicAccount/service/Article.h"

class PublicViewCell : public ArticleCardCell {
    OSKIT_CLASS(PublicViewCell, ArticleCardCell)

public:
    static constexpr const char* kReuseIdentifier = "publicViewCellId";
    static constexpr double kCoverRowHeight = 180;
    static constexpr double kArticleRowHeight = 60;

    explicit PublicViewCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::vector<Article>& articleArray() const { return articleArray_; }
    // Sizes the box to the articles and reloads.
    void setArticleArray(std::vector<Article> articles);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::shared_ptr<oskit::ui::UITableViewCell> coverRow(oskit::ui::UITableView& tableView);

    std::vector<Article> articleArray_;
};
