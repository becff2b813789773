#include "ZULPro/view/PublicAccount/ArticleHtmlView.h"

#include "ZULPro/view/PublicAccount/ArticleHtmlText.h"

using namespace oskit::ui;

ArticleHtmlView::ArticleHtmlView() : textLabel_(std::make_shared<UILabel>())
{
    setBackgroundColor(UIColor::whiteColor());
    textLabel_->setNumberOfLines(0);
    textLabel_->setFont(UIFont::boldSystemFontOfSize(15));
    addSubview(textLabel_);
}

void ArticleHtmlView::loadHTMLString(const std::string& html)
{
    if (!decidePolicyForAddress("about:blank")) return;
    html_ = html;
    const auto body = ArticleHtmlText::fromHtml(html);
    links_ = body.links;
    textLabel_->setText(body.text);
    setNeedsLayout();
}

bool ArticleHtmlView::decidePolicyForAddress(const std::string& address)
{
    if (address == "about:blank") return true;
    if (!addressHandler_) return true;
    addressHandler_(address);
    return false;
}

void ArticleHtmlView::layoutSubviews()
{
    UIView::layoutSubviews();
    textLabel_->setFrame(bounds());
}
