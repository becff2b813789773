/*
 * Draws one published block as a card holding a small table: the article in row 0 and a lead-on
 * row below it. setCellFrame supplies the block, and the table callbacks then read it through
 * isHtmlBlock, firstArticle and originalLink. Blocks of type 1 open a link through detailBlock_;
 * the others hand the article's ids and texts to myBlock.
 */
#include "ZULPro/view/PublicAccount/PublicSingleViewCell.h"

#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/PublicAccount/PublicViewSignalDetailCell.h"

using namespace oskit::ui;

namespace {
const char* const kLeadOnRowIdentifier = "publicViewSignalTextCellID";
constexpr double kLeadOnRowHeight = 60;
}  // namespace

PublicSingleViewCell::PublicSingleViewCell(std::string reuseIdentifier) : ArticleCardCell(std::move(reuseIdentifier))
{
    backView()->setClipsToBounds(true);
}

void PublicSingleViewCell::setCellFrame(std::shared_ptr<ArticleCellFrame> frame)
{
    cellFrame_ = std::move(frame);
    if (!cellFrame_) return;
    const auto& model = cellFrame_->publicmodel();
    setDateTime(ZODUtility::dateDetailWithTimeStampUsString(model.msgTime.value_or("")));
    // Both ids fall back to empty text, so a reused card does not keep those of its former
    // message.
    setBlock_id(model.ext ? model.ext->block_id.value_or("") : "");
    setAccount_id(model.ext ? model.ext->account_id.value_or("") : "");
    setBoxHeight(cellFrame_->cellHeight() - 40);
}

// False when there is no frame or no ext, so such a card is treated as the other kind.
bool PublicSingleViewCell::isHtmlBlock() const
{
    return cellFrame_ && cellFrame_->publicmodel().ext && cellFrame_->publicmodel().ext->block_type == 1;
}

// The pointer leads into the model held by cellFrame_ and must not outlive a change of frame.
const Article* PublicSingleViewCell::firstArticle() const
{
    if (!cellFrame_ || !cellFrame_->publicmodel().ext) return nullptr;
    const auto& articles = cellFrame_->publicmodel().ext->article_list;
    return articles.empty() ? nullptr : &articles.front();
}

std::string PublicSingleViewCell::originalLink() const
{
    const Article* article = firstArticle();
    return article ? article->original_link.value_or("") : "";
}

// A type 1 block has a lead-on row only if there is a link to open, and no rows at all without an
// article. The other kind has two in every case.
long PublicSingleViewCell::tableView_numberOfRowsInSection(UITableView&, long)
{
    if (!isHtmlBlock()) return 2;
    if (!firstArticle()) return 0;
    return originalLink().empty() ? 1 : 2;
}

// The rows add up to the box height set in setCellFrame. With a cell height of 300 the box is 260:
// two rows take 200 + 60, and a lone article row takes all 260.
double PublicSingleViewCell::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    if (indexPath.row == 1 || !cellFrame_) return kLeadOnRowHeight;
    if (isHtmlBlock() && originalLink().empty()) return cellFrame_->cellHeight() - 40;
    return cellFrame_->cellHeight() - 100;
}

std::shared_ptr<UITableViewCell> PublicSingleViewCell::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    if (indexPath.row == 0) {
        auto row = std::dynamic_pointer_cast<PublicViewSignalDetailCell>(
            tableView.dequeueReusableCellWithIdentifier(PublicViewSignalDetailCell::kReuseIdentifier));
        if (!row) row = std::make_shared<PublicViewSignalDetailCell>();
        // Weak, because this card holds the table that holds the row. detailBlock_ is looked up at
        // the tap, so a handler set after the row was made still works.
        std::weak_ptr<PublicSingleViewCell> weak = std::static_pointer_cast<PublicSingleViewCell>(shared_from_this());
        row->setMyBlock([weak](const std::string& address) {
            if (auto card = weak.lock(); card && card->detailBlock_) card->detailBlock_(address);
        });
        row->setCellFrame(cellFrame_);
        const Article* article = firstArticle();
        // Passing nullopt clears a reused row when the block has no article.
        row->setArticle(article ? std::optional<Article>(*article) : std::nullopt);
        return row;
    }
    auto row = tableView.dequeueReusableCellWithIdentifier(kLeadOnRowIdentifier);
    if (!row) {
        row = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, kLeadOnRowIdentifier);
        row->setSelectionStyle(UITableViewCellSelectionStyle::none);
        row->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    }
    // Set outside the branch above, since a reused row may have been made for the other kind of
    // block.
    row->textLabel()->setText(isHtmlBlock() ? "详情" : "阅读全文");
    return row;
}

// The index is ignored: a tap on either row does the same.
void PublicSingleViewCell::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath)
{
    if (isHtmlBlock()) {
        const std::string link = originalLink();
        if (!link.empty() && detailBlock_) detailBlock_(link);
        return;
    }
    const Article* article = firstArticle();
    if (!article || !myBlock()) return;
    // The intro is handed over as it arrived, without decoding.
    myBlock()(article->article_id.value_or(""), block_id(), account_id(), article->article_title.value_or(""),
              article->article_intro.value_or(""), article->article_cover.value_or(""));
}
