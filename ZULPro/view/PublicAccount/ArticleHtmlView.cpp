/*
 * Hosts the body in one web view, made by the first load and reused by later ones. The web view
 * reports navigations back through the delegate call, which turns the yes or no of
 * decidePolicyForAddress into a policy, and layout keeps the web view as large as this view.
 */
#include "ZULPro/view/PublicAccount/ArticleHtmlView.h"

#include "oskit/web/WKWebView.h"

using namespace oskit::ui;

ArticleHtmlView::ArticleHtmlView()
{
    setBackgroundColor(UIColor::whiteColor());
    setOpaque(false);
}

void ArticleHtmlView::loadHTMLString(const std::string& html)
{
    if (!webView_) {
        webView_ = std::make_shared<oskit::web::WKWebView>(bounds());
        // The body is part of a card in a list: a drag over it is the list's, not the body's own.
        webView_->setScrollEnabled(false);
        // shared_from_this needs a shared_ptr owner, so this is done at loading and not in the
        // constructor.
        webView_->setNavigationDelegate(std::static_pointer_cast<ArticleHtmlView>(shared_from_this()));
        addSubview(webView_);
    }
    html_ = html;
    webView_->loadHTMLString(html, "");
    setNeedsLayout();
}

bool ArticleHtmlView::decidePolicyForAddress(const std::string& address)
{
    if (address == "about:blank") return true;
    if (!addressHandler_) return true;
    addressHandler_(address);
    return false;
}

oskit::web::WKNavigationActionPolicy ArticleHtmlView::webView_decidePolicyForNavigationAction(
    oskit::web::WKWebView&, const oskit::web::WKNavigationAction& action)
{
    return decidePolicyForAddress(action.requestURL) ? oskit::web::WKNavigationActionPolicy::allow
                                                      : oskit::web::WKNavigationActionPolicy::cancel;
}

void ArticleHtmlView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (webView_) webView_->setFrame(bounds());
}
