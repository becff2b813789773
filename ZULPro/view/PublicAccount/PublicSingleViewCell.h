#pragma once
// The card of a message of one article: the article row, then a row that leads on ("阅读全文"
// opens the article; "详情" opens the original link of an HTML article that has one).

#include <memory>

#include "ZULPro/view/PublicAccount/ArticleCardCell.h"
#include "ZULPro/view/PublicAccount/ArticleCellFrame.h"

class PublicSingleViewCell : public ArticleCardCell {
    OSKIT_CLASS(PublicSingleViewCell, ArticleCardCell)

public:
    static constexpr const char* kReuseIdentifier = "cellID";

    explicit PublicSingleViewCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ArticleCellFrame>& cellFrame() const { return cellFrame_; }
    // Sizes the box to the layout, shows the message time and takes the block's ids.
    void setCellFrame(std::shared_ptr<ArticleCellFrame> frame);
    const LinkBlock& detailBlock() const { return detailBlock_; }
    void setDetailBlock(LinkBlock block) { detailBlock_ = std::move(block); }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    double tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    bool isHtmlBlock() const;
    // The block's first article; none for an empty block.
    const Article* firstArticle() const;
    std::string originalLink() const;

    std::shared_ptr<ArticleCellFrame> cellFrame_;
    LinkBlock detailBlock_;
};
