#pragma once
// Shows an article's inline HTML body in a web view. Every navigation asks the decision: the
// body's own loading ("about:blank") is allowed; any other address goes to the address handler
// when there is one (and the body stays shown), else it is allowed.

#include <memory>
#include <string>

#include "ZULPro/view/PublicAccount/ArticleHandlers.h"
#include "oskit/ui/UIView.h"
#include "oskit/web/WKNavigationDelegate.h"

namespace oskit::web {
class WKWebView;
}

class ArticleHtmlView : public oskit::ui::UIView, public oskit::web::WKNavigationDelegate {
    OSKIT_CLASS(ArticleHtmlView, oskit::ui::UIView)

public:
    ArticleHtmlView();

    // Loads the HTML text, without a base address.
    void loadHTMLString(const std::string& html);
    const std::string& html() const { return html_; }

    void setAddressHandler(LinkBlock handler) { addressHandler_ = std::move(handler); }
    // True when the view may load the address itself.
    bool decidePolicyForAddress(const std::string& address);
    oskit::web::WKNavigationActionPolicy webView_decidePolicyForNavigationAction(
        oskit::web::WKWebView& webView, const oskit::web::WKNavigationAction& action) override;

    // Made with the first body, so that rows of other articles start no web engine.
    const std::shared_ptr<oskit::web::WKWebView>& webView() const { return webView_; }
    void layoutSubviews() override;

private:
    std::string html_;
    LinkBlock addressHandler_;
    std::shared_ptr<oskit::web::WKWebView> webView_;
};
