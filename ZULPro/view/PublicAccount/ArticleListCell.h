#pragma once
// A further article of a multi-article card: its title and cover in a 60-point row.

#include <memory>
#include <string>

#include "ZULPro/view/PublicAccount/service/Article.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class ArticleListCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(ArticleListCell, oskit::ui::UITableViewCell)

public:
    static constexpr double kHeight = 60;

    explicit ArticleListCell(std::string reuseIdentifier);

    // Title and cover; the article itself is not kept.
    void setArticle(const Article& article);

    const std::shared_ptr<oskit::ui::UILabel>& IntroducelLable() const { return IntroducelLable_; }
    const std::shared_ptr<oskit::ui::UIImageView>& IntroduceImageView() const { return IntroduceImageView_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<oskit::ui::UILabel> IntroducelLable_;
    std::shared_ptr<oskit::ui::UIImageView> IntroduceImageView_;
};
